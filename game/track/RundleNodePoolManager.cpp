#include "game/track/RundleNodePoolManager.h"

#include <algorithm>

#include "engine/core/Disposers.h"
#include "engine/core/Log.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Scene.h"

namespace {
const bool registeredUnit =
    (ComponentRegistry::add("NodePoolUnit",
                            [] { return std::unique_ptr<Component>(new Rundle::NodePoolUnit); }),
     true);
}  // namespace

namespace Rundle {

void NodePoolUnit::giveBack() {
    if (backKey) NodePoolManager::inst().ReturnGoPool(&node(), *backKey);
}

namespace {
// The registry of every pooled node outlives the managers; the app's teardown clears it.
void noteRegistryUsed() {
    if (!NodePoolManager::dics.empty()) return;
    Disposers::add(&NodePoolManager::dics, [] {
        NodePoolManager::dics.clear();
        NodePoolManager::byId_.clear();
        NodePoolManager::uidCurrent = 0;
        ++NodePoolManager::dicsEpoch;
    });
}
}  // namespace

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
    if (it == pools.end()) {
        it = pools.emplace(std::string(key), Pool{}).first;
        noteRegistryUsed();
        dics.try_emplace(std::string(key));
    }
    return it->second;
}

NodePoolUnit* NodePoolManager::unitOf(Pool& p, std::string_view key, int32_t id) {
    if (!p.registry || p.registryEpoch != dicsEpoch) {
        auto d = dics.find(key);
        if (d == dics.end()) return nullptr;
        p.registry = &d->second;
        p.registryEpoch = dicsEpoch;
    }
    // By id straight away; a unit registered under another key is not this pool's.
    if (id < 0 || static_cast<size_t>(id) >= byId_.size()) return nullptr;
    NodePoolUnit* u = byId_[static_cast<size_t>(id)].get();
    return u && u->registry == p.registry ? u : nullptr;
}

void NodePoolManager::park(Node& n, Pool& p, std::string_view key) {
    n.setActive(false);
    if (!p.shelf) p.shelf = Scene::get().createNode(std::string(key), pooltF());
    n.setParent(p.shelf.get());
}

namespace {

// A node back from the pool takes its template's pose again, down its tree: a piece that spun,
// flew off or was squashed in its last use comes out as new, so that what a run meets never
// depends on what the pool's nodes did before it (in earlier runs of this process, for one).
// Children the template lacks (blocks stuck to a ball, say) are left as they are.
void restorePose(Node& n, const Node& source) {
    n.setLocalPosition(source.localPosition());
    n.setLocalRotation(source.localRotation());
    n.setLocalScale(source.localScale());
    const size_t count = std::min(n.childCount(), source.childCount());
    for (size_t i = 0; i < count; ++i) {
        Node* c = n.child(i);
        const Node* s = source.child(i);
        if (c->name() == s->name()) restorePose(*c, *s);
    }
}

}  // namespace

Node* NodePoolManager::GetGoFromPool(Node* source, std::string_view key, Node* parent) {
    if (key.empty()) {
        Log::error("key == null");
        NodePoolUnit* u = Clone(source, false, parent, {});
        return u ? &u->node() : nullptr;
    }
    Pool& p = pool(key);
    while (!p.free.empty()) {
        const int32_t id = p.free.pop();
        NodePoolUnit* u = unitOf(p, key, id);
        if (!u || u->node().isDestroying()) continue;  // gone since it was given back
        u->free = false;
        Node* n = &u->node();
        if (source) restorePose(*n, *source);
        n->setActive(true);
        p.used.push_back(id);
        n->setParent(parent);
        return n;
    }
    NodePoolUnit* u = Clone(source, false, parent, key);
    if (!u) {
        Log::error("pool '{}': nothing to take and no template to clone", key);
        return nullptr;
    }
    u->node().setActive(true);
    p.used.push_back(u->id);
    return &u->node();
}

void NodePoolManager::ReturnGoPool(Node* obj, std::string_view key) {
    if (!obj) return;
    if (key.empty()) {
        Log::error("key == null");
        return;
    }
    Pool& p = pool(key);
    NodePoolUnit* u = getUnit(obj, key);
    if (!u->free) {
        u->free = true;
        p.free.push(u->id);
    }
    auto it = std::find(p.used.begin(), p.used.end(), u->id);
    if (it != p.used.end()) p.used.erase(it);
    park(*obj, p, key);
}

void NodePoolManager::ReturnAllObjes(std::string_view key) {
    if (key.empty()) {
        Log::error("key == null");
        return;
    }
    auto it = pools.find(key);
    if (it == pools.end()) return;
    Pool& p = it->second;
    for (int32_t id : p.used) {
        NodePoolUnit* u = unitOf(p, key, id);
        if (u && u->free) continue;
        p.free.push(id);
        if (u) {
            u->free = true;
            park(u->node(), p, key);
        }
    }
    p.used.clear();
    // Everything is back: the next run takes the nodes oldest first, whatever order the
    // runs before gave them back in. A run then meets its pieces in the same order of
    // creation (and of update) on every machine that replays it.
    p.free.sort();
}

void NodePoolManager::reserve(std::string_view key, size_t count) {
    if (key.empty()) return;
    Pool& p = pool(key);
    p.used.reserve(count);
    p.free.reserve(count);
    if (Node* shelf = p.shelf.get()) shelf->reserveChildren(count);
}

void NodePoolManager::CleanAllObjs(std::string_view key) {
    if (key.empty()) {
        Log::error("key == null");
        return;
    }
    if (auto it = pools.find(key); it != pools.end()) pools.erase(it);
    if (auto it = dics.find(key); it != dics.end()) {
        for (const auto& [id, unit] : it->second) {
            if (static_cast<size_t>(id) < byId_.size()) byId_[static_cast<size_t>(id)] = nullptr;
        }
        dics.erase(it);
    }
}

NodePoolUnit* NodePoolManager::Clone(Node* go, bool sameParent, Node* parent,
                                     std::string_view key) {
    if (!go) return nullptr;
    Node* under = (sameParent && go->parent()) ? go->parent() : parent;
    Node* copy = Scene::get().instantiate(*go, under);
    return copy ? getUnit(copy, key) : nullptr;
}

NodePoolUnit* NodePoolManager::getUnit(Node* go, std::string_view key) {
    NodePoolUnit* u = go->getComponent<NodePoolUnit>();
    if (u && u->id >= 0) return u;
    if (!u) u = go->addComponent<NodePoolUnit>();
    if (!key.empty()) {
        u->id = uidCurrent++;
        noteRegistryUsed();
        auto& registry = dics[std::string(key)];
        registry[u->id] = u;
        u->registry = &registry;
        if (byId_.size() <= static_cast<size_t>(u->id))
            byId_.resize(static_cast<size_t>(u->id) + 1);
        byId_[static_cast<size_t>(u->id)] = u;
    }
    return u;
}

size_t NodePoolManager::freeCount(std::string_view key) const {
    auto it = pools.find(key);
    return it == pools.end() ? 0 : it->second.free.size();
}

size_t NodePoolManager::usedCount(std::string_view key) const {
    auto it = pools.find(key);
    return it == pools.end() ? 0 : it->second.used.size();
}

bool NodePoolManager::hasPool(std::string_view key) const {
    return pools.find(key) != pools.end();
}

}  // namespace Rundle
