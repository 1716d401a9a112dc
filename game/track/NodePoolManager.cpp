/*
 * Reuses scene nodes by string key instead of cloning one for each take. A pool has a free queue
 * and a used list: GetGoFromPool moves a node from free to used, or clones the source when no live
 * node is free, and ReturnGoPool and ReturnAllObjes move nodes back and park them. Callers must
 * return a node under the key it was taken with, since the lists of other keys are not searched.
 */
#include "game/track/NodePoolManager.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/scene/Scene.h"

// Parked nodes hang under this inactive node, which is created on first use and again if the
// reference has gone empty.
Node* NodePoolManager::pooltF() {
    if (!pooltF_) {
        Node* n = Scene::get().createNode("pools");
        n->setActive(false);
        pooltF_ = n;
    }
    return pooltF_.get();
}

NodePoolManager::Pool& NodePoolManager::pool(std::string_view key) {
    auto it = pools.find(key);
    if (it == pools.end()) it = pools.emplace(std::string(key), Pool{}).first;
    return it->second;
}

void NodePoolManager::park(Node& n) {
    n.setActive(false);
    n.setParent(pooltF());
}

Node* NodePoolManager::GetGoFromPool(Node* source, std::string_view key, Node* parent) {
    if (key.empty()) {
        Log::error("key == null");
        return Clone(source, parent != nullptr, nullptr);  // not tracked
    }
    Pool& p = pool(key);
    while (!p.free.empty()) {
        Ref<Node> r = p.free.front();
        p.free.pop_front();
        Node* n = r.get();
        // A parked node may have been destroyed in the meantime; such entries are dropped until a
        // live one turns up.
        if (!n || n->isDestroying()) continue;
        n->setActive(true);
        p.used.push_back(r);
        n->setParent(parent);
        return n;
    }
    Node* n = Clone(source, false, parent);
    if (!n) {
        Log::error("pool '{}': nothing to take and no template to clone", key);
        return nullptr;
    }
    n->setActive(true);
    p.used.push_back(n);
    return n;
}

void NodePoolManager::ReturnGoPool(Node* obj, std::string_view key) {
    if (!obj) return;
    if (key.empty()) {
        Log::error("key == null");
        return;
    }
    Pool& p = pool(key);
    // A node returned twice must not be queued twice, or two later takes would get the same node.
    if (std::find(p.free.begin(), p.free.end(), obj) == p.free.end()) p.free.push_back(obj);
    auto it = std::find(p.used.begin(), p.used.end(), obj);
    if (it != p.used.end()) p.used.erase(it);
    park(*obj);
}

void NodePoolManager::ReturnAllObjes(std::string_view key) {
    if (key.empty()) {
        Log::error("key == null");
        return;
    }
    auto it = pools.find(key);
    if (it == pools.end()) return;
    Pool& p = it->second;
    for (const Ref<Node>& r : p.used) {
        Node* n = r.get();
        if (!n) continue;
        if (std::find(p.free.begin(), p.free.end(), n) != p.free.end()) continue;
        p.free.push_back(r);
        park(*n);
    }
    // Cleared after the loop, since erasing entries inside it would upset the iteration.
    p.used.clear();
}

void NodePoolManager::CleanAllObjs(std::string_view key) {
    if (key.empty()) {
        Log::error("key == null");
        return;
    }
    if (auto it = pools.find(key); it != pools.end()) pools.erase(it);
}

Node* NodePoolManager::Clone(Node* go, bool sameParent, Node* parent) {
    if (!go) return nullptr;
    // The source's own parent wins when sameParent is set; otherwise, or when the source has none,
    // parent is used.
    Node* under = (sameParent && go->parent()) ? go->parent() : parent;
    return Scene::get().instantiate(*go, under);
}

size_t NodePoolManager::freeCount(std::string_view key) const {
    auto it = pools.find(key);
    return it == pools.end() ? 0 : it->second.free.size();
}

size_t NodePoolManager::usedCount(std::string_view key) const {
    auto it = pools.find(key);
    return it == pools.end() ? 0 : it->second.used.size();
}
