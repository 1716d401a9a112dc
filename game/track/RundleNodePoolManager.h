#pragma once
// The pools of everything on the track: nodes are taken and given back under a
// string key (a kind word and a template number: "road0", "coin3", "eff_big")
// and never destroyed during play. Free nodes are inactive, under the "pools"
// node (in one child per key); each pooled node carries a NodePoolUnit whose id is the node's
// handle in the pool.
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/scene/Ref.h"
#include "game/frame/Single.h"
#include "game/track/IdQueue.h"
#include "game/track/RundleNodePoolUnit.h"

namespace Rundle {

class NodePoolManager : public Single<NodePoolManager> {
public:
    // An active node for `key` under `parent`: a free one, or a clone of `source`.
    Node* GetGoFromPool(Node* source, std::string_view key, Node* parent);
    // Gives a node back; the key must be the one it was taken with.
    void ReturnGoPool(Node* obj, std::string_view key);
    void ReturnAllObjes(std::string_view key);
    // Room in the key's lists for `count` nodes, so that taking and giving back allocate
    // nothing until more than that are in play.
    void reserve(std::string_view key, size_t count);
    // Forgets the key's pool (the nodes are left as they are).
    void CleanAllObjs(std::string_view key);

    template <class T>
    T* GetFromPool(T* sources, Node* parent) {
        if (!sources) return nullptr;
        Node* n = GetGoFromPool(&sources->node(), T::kTypeName, parent);
        return n ? n->getComponent<T>() : nullptr;
    }
    template <class T>
    void ReturnPool(T* obj) {
        if (obj) ReturnGoPool(&obj->node(), T::kTypeName);
    }
    template <class T>
    void ReturnAllObjes() {
        ReturnAllObjes(T::kTypeName);
    }
    template <class T>
    void CleanAllObjs() {
        CleanAllObjs(T::kTypeName);
    }

    // A copy of `go`: under go's parent with sameParent, else under `parent` (or at
    // the top level); registered under `key` when it is not empty.
    static NodePoolUnit* Clone(Node* go, bool sameParent, Node* parent, std::string_view key);
    // The node's unit, added (and, with a key, registered) when it has none yet.
    static NodePoolUnit* getUnit(Node* go, std::string_view key);

    Node* pooltF();
    size_t freeCount(std::string_view key) const;
    size_t usedCount(std::string_view key) const;
    bool hasPool(std::string_view key) const;

    struct Hash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    template <class V>
    using KeyMap = std::unordered_map<std::string, V, Hash, std::equal_to<>>;

    // Every node ever registered, per key and id; shared by all instances.
    static inline KeyMap<std::unordered_map<int32_t, Ref<NodePoolUnit>>> dics;
    static inline int32_t uidCurrent = 0;
    static inline uint32_t dicsEpoch = 0;
    // The same units by id (ids are dense and never reused): the pools' look-up.
    static inline std::vector<Ref<NodePoolUnit>> byId_;

private:
    struct Pool {
        IdQueue free;
        std::vector<int32_t> used;
        // The free nodes of the key, under pooltF: one short child list per key, so
        // that taking a node never shifts the thousands of free nodes of other keys.
        Ref<Node> shelf;
        // The key's entry in dics, found once (it lives as long as the pool, or until the
        // registry is cleared at teardown, which moves dicsEpoch on).
        std::unordered_map<int32_t, Ref<NodePoolUnit>>* registry = nullptr;
        uint32_t registryEpoch = 0;
    };
    Pool& pool(std::string_view key);
    static NodePoolUnit* unitOf(Pool& p, std::string_view key, int32_t id);
    void park(Node& n, Pool& p, std::string_view key);

    KeyMap<Pool> pools;
    Ref<Node> pooltF_;
};

}  // namespace Rundle
