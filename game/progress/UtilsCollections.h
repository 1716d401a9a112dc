/*
 * Small templates that take collections by pointer and test for null before any access. The
 * getters return copies, so changing a result leaves the collection as it was.
 */
#pragma once
// Null-safe collection access used all over the game: a missing collection,
// an index out of range or an absent key gives the element type's default.
#include <cstdint>
#include <functional>
#include <vector>

#include "game/progress/OrderedMap.h"

struct UtilsCollections {
    template <class T, class F>
    static void ListDoSomething(const std::vector<T>* list, F action) {
        if (!list) return;
        for (size_t i = 0; i < list->size(); ++i) action((*list)[i], static_cast<int32_t>(i));
    }
    // The action must not add or remove entries of the same map, since that could invalidate the
    // iterators of this loop.
    template <class K, class V, class F>
    static void DicDoSomething(const OrderedMap<K, V>* dic, F action) {
        if (!dic) return;
        for (const auto& [k, v] : *dic) action(k, v);
    }
    // The index is int64 so that it can be compared with the size without a negative value turning
    // into a huge unsigned one.
    template <class T>
    static T GetByIndex(const std::vector<T>* list, int64_t index) {
        if (!list || index < 0 || index >= static_cast<int64_t>(list->size())) return T{};
        return (*list)[static_cast<size_t>(index)];
    }
    // A missing key and a stored default value look the same to the caller.
    template <class K, class V>
    static V GetByKey(const OrderedMap<K, V>* dic, const K& key) {
        if (!dic) return V{};
        const V* v = dic->find(key);
        return v ? *v : V{};
    }
    template <class K, class V>
    static std::vector<V> DicToList(const OrderedMap<K, V>* dic) {
        std::vector<V> out;
        if (dic)
            for (const auto& [k, v] : *dic) out.push_back(v);
        return out;
    }
    // A length of 3 gives 0, 1, 2; zero or a negative length gives an empty list.
    static std::vector<int32_t> GetSortIntArray(int32_t len) {
        std::vector<int32_t> out;
        for (int32_t i = 0; i < len; ++i) out.push_back(i);
        return out;
    }
};
