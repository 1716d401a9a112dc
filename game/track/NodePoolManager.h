/*
 * Declares string-keyed pools of scene nodes, each with a queue of free nodes and a list of those
 * handed out. The templated calls are thin wrappers that use T::kTypeName as the key and then go
 * through the string-keyed ones. Every template of one component type therefore shares a single
 * pool, whichever `sources` is passed.
 */
#pragma once
// Pools of user-interface rows and tabs. The same operations as the track pools,
// keeping the nodes themselves instead of ids.
#include <deque>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/scene/Ref.h"
#include "game/frame/Single.h"

class NodePoolManager : public Single<NodePoolManager> {
public:
    Node* GetGoFromPool(Node* source, std::string_view key, Node* parent);
    void ReturnGoPool(Node* obj, std::string_view key);
    // Gives back every node handed out under `key` that still exists.
    void ReturnAllObjes(std::string_view key);
    void CleanAllObjs(std::string_view key);

    template <class T>
    T* GetFromPool(T* sources, Node* parent) {
        if (!sources) return nullptr;
        Node* n = GetGoFromPool(&sources->node(), T::kTypeName, parent);
        // Null also when the node taken has no T on it.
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

    static Node* Clone(Node* go, bool sameParent, Node* parent);

    Node* pooltF();
    size_t freeCount(std::string_view key) const;
    size_t usedCount(std::string_view key) const;

private:
    // The transparent hash, with equal_to<> below, allows a look-up by string_view without
    // building a std::string.
    struct Hash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    struct Pool {
        std::deque<Ref<Node>> free;
        std::vector<Ref<Node>> used;
    };
    Pool& pool(std::string_view key);
    void park(Node& n);

    std::unordered_map<std::string, Pool, Hash, std::equal_to<>> pools;
    Ref<Node> pooltF_;
};
