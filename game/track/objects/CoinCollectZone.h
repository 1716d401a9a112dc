#pragma once
// Sorts the blocks stuck to the ball into eight zones around it by the sign of
// their local position: left or right (x < 0 / x >= 0), front or back
// (z < 0 / z >= 0), up or down (y >= 0 / y < 0). Each zone keeps its blocks in
// the order they stuck, so the fullest zone can give up its oldest block.
#include <algorithm>
#include <array>
#include <cstdint>
#include <glm/vec3.hpp>
#include <vector>

#include "engine/scene/Ref.h"

enum class ZoneType : int32_t { LFU = 0, LBU, RFU, RBU, LFD, LBD, RFD, RBD, MAX };

// T is a component: the zone of an element is that of its node's local position.
template <class T>
class CoinCollectZone {
public:
    static constexpr size_t kZones = static_cast<size_t>(ZoneType::MAX);

    // The lists exist once Reset has run; before that nothing is kept.
    std::array<std::vector<Ref<T>>, kZones> dic;
    bool hasLists = false;

    // Empty lists for the zones 0..7. The lists keep their storage, so a full shell
    // after the first run costs no allocation.
    void Reset() {
        for (auto& list : dic) list.clear();
        hasLists = true;
    }
    // Room for `n` elements in every zone, so that filling a shell never grows a list.
    void reserve(size_t n) {
        for (auto& list : dic) list.reserve(n);
    }
    void Clear() {
        for (auto& list : dic) list.clear();
        hasLists = false;
    }

    static ZoneType GetZoneType(const glm::vec3& pos) {
        const int32_t lr = pos.x < 0 ? 0 : 2;
        const int32_t fb = pos.z < 0 ? 0 : 1;
        const int32_t ud = pos.y < 0 ? 4 : 0;
        return static_cast<ZoneType>(lr + fb + ud);
    }

    void Add(T* ele) {
        if (ele) Add(GetZoneType(ele->node().localPosition()), ele);
    }
    void Add(ZoneType zt, T* ele) {
        if (!hasLists || !ele || zt == ZoneType::MAX) return;
        dic[static_cast<size_t>(zt)].emplace_back(ele);
    }
    // Removed from whichever zone holds it (its position may have moved since it was added).
    void Remove(T* ele) {
        if (!ele) return;
        for (auto& list : dic) {
            if (erase(list, ele)) return;
        }
    }
    void Remove(ZoneType zt, T* ele) {
        if (zt == ZoneType::MAX) return;
        erase(dic[static_cast<size_t>(zt)], ele);
    }

    // The zone with the most elements; the earlier zone on a tie. Null without lists.
    std::vector<Ref<T>>* GetMaxList() {
        if (!hasLists) return nullptr;
        std::vector<Ref<T>>* best = &dic[0];
        for (auto& list : dic) {
            if (list.size() > best->size()) best = &list;
        }
        return best;
    }
    // Takes the oldest element of the fullest zone out and returns it; null when all are empty.
    T* GetFirstElement() {
        std::vector<Ref<T>>* list = GetMaxList();
        if (!list || list->empty()) return nullptr;
        T* first = list->front().get();
        list->erase(list->begin());
        return first;
    }
    size_t count() const {
        size_t n = 0;
        for (const auto& list : dic) n += list.size();
        return n;
    }

private:
    static bool erase(std::vector<Ref<T>>& list, const T* ele) {
        auto it = std::find_if(list.begin(), list.end(),
                               [ele](const Ref<T>& r) { return r.get() == ele; });
        if (it == list.end()) return false;
        list.erase(it);
        return true;
    }
};
