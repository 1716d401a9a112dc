#include "engine/scene/Scene.h"

#include <algorithm>

#include "engine/core/Log.h"

Scene& Scene::get() {
    static Scene scene;
    return scene;
}

Node* Scene::createNode(std::string name, Node* parent) {
    auto n = std::make_unique<Node>(std::move(name));
    Node* raw = n.get();
    if (parent) {
        raw->parent_ = parent;
        raw->siblingHint_ = parent->children_.size();
        parent->children_.push_back(std::move(n));
    } else {
        raw->siblingHint_ = roots_.size();
        roots_.push_back(std::move(n));
    }
    return raw;
}

Node* Scene::find(std::string_view path) const {
    const size_t slash = path.find('/');
    const std::string_view first = path.substr(0, slash);
    for (const auto& r : roots_) {
        if (r->destroying_ || r->name() != first) continue;
        if (slash == std::string_view::npos) return r.get();
        if (Node* n = r->find(path.substr(slash + 1))) return n;
    }
    return nullptr;
}

Node* Scene::findByName(std::string_view name) const {
    for (const auto& r : roots_) {
        if (Node* n = r->findDeep(name)) return n;
    }
    return nullptr;
}

void Scene::safeCall(Component& c, const char* what, const std::function<void()>& fn) {
    try {
        fn();
    } catch (...) {
        logThrown(c, what);
    }
}

void Scene::logThrown(Component& c, const char* what) {
    // Called inside a catch block: rethrow to read what it was.
    try {
        throw;
    } catch (const std::exception& e) {
        Log::error("{}.{} on '{}' threw: {}", c.typeName(), what, c.node().name(), e.what());
    } catch (...) {
        Log::error("{}.{} on '{}' threw a non-standard exception", c.typeName(), what,
                   c.node().name());
    }
}

void Scene::componentAdded(Component& c) {
    c.order_ = components_.size();
    components_.push_back(&c);
    ++liveComponents_;
    if (batch_ > 0) {
        batchPending_.push_back(c.token());
        return;
    }
    activate(c);
}

void Scene::endBatch() {
    if (batch_ == 0 || --batch_ > 0) return;
    auto pending = std::move(batchPending_);
    batchPending_.clear();
    for (auto& tok : pending) {
        if (auto* c = static_cast<Component*>(tok->ptr)) activate(*c);
    }
}

void Scene::activate(Component& c) {
    if (c.destroying_ || !c.node_->activeInHierarchy()) return;
    if (!c.awoken_) {
        c.awoken_ = true;
        safeCall(c, "awake", [&] { c.awake(); });
    }
    // awake may have disabled or deactivated it
    if (c.enabled_ && !c.enableCalled_ && !c.destroying_ && c.node_->activeInHierarchy()) {
        c.enableCalled_ = true;
        addLive(c);
        safeCall(c, "onEnable", [&] { c.onEnable(); });
    }
}

void Scene::deactivate(Component& c) {
    if (!c.enableCalled_) return;
    c.enableCalled_ = false;
    removeLive(c);
    safeCall(c, "onDisable", [&] { c.onDisable(); });
}

bool Scene::byCreation(const Component* a, const Component* b) {
    return a->order_ < b->order_;
}

void Scene::addLive(Component& c) {
    if (c.liveIndex_ != SIZE_MAX) return;
    c.liveIndex_ = live_.size();
    live_.push_back(&c);
    liveChanged_ = true;
    // A walk over every component would still reach it if it comes later.
    for (size_t d = 0; d < walkDepth_; ++d) {
        Walk& w = walks_[d];
        if (c.order_ <= w.at || c.order_ >= w.limit) continue;
        const auto at =
            std::upper_bound(w.late.begin() + std::ptrdiff_t(w.next), w.late.end(), &c, byCreation);
        if (at != w.late.begin() && *(at - 1) == &c) continue;  // switched off and on again
        w.late.insert(at, &c);
    }
}

void Scene::removeLive(Component& c) {
    const size_t i = c.liveIndex_;
    c.liveIndex_ = SIZE_MAX;
    if (i >= live_.size() || live_[i] != &c) return;
    live_[i] = nullptr;
    ++liveHoles_;
    liveChanged_ = true;
}

void Scene::prepareLive() {
    if (!liveChanged_ || walkDepth_ > 0) return;
    liveChanged_ = false;
    size_t from = live_.size();  // the first place whose component moved
    if (liveHoles_) {
        const auto hole = std::find(live_.begin(), live_.end(), nullptr);
        from = size_t(hole - live_.begin());
        live_.erase(std::remove(hole, live_.end(), nullptr), live_.end());
        liveHoles_ = 0;
    }
    // What came alive was added at the end: a few pieces are moved into place
    // one by one; many at once (a module of the track, a scene being loaded) are
    // sorted among themselves and merged in, into a second list that is kept.
    const auto tail = std::is_sorted_until(live_.begin(), live_.end(), byCreation);
    if (live_.end() - tail > 32) {
        std::sort(tail, live_.end(), byCreation);
        const auto at = std::upper_bound(live_.begin(), tail, *tail, byCreation);
        from = std::min(from, size_t(at - live_.begin()));
        liveMerge_.resize(live_.size());
        std::merge(live_.begin(), tail, tail, live_.end(), liveMerge_.begin(), byCreation);
        live_.swap(liveMerge_);
    } else {
        for (auto it = tail; it != live_.end(); ++it) {
            const auto at = std::upper_bound(live_.begin(), it, *it, byCreation);
            std::rotate(at, it, it + 1);
            from = std::min(from, size_t(at - live_.begin()));
        }
    }
    for (size_t i = from; i < live_.size(); ++i) live_[i]->liveIndex_ = i;
}

template <class Visit>
void Scene::walkLive(size_t limit, Visit&& visit) {
    prepareLive();
    if (walkDepth_ == walks_.size()) walks_.emplace_back();
    Walk& w = walks_[walkDepth_];
    w.at = 0;
    w.limit = limit;
    w.next = 0;
    w.late.clear();
    struct Depth {
        size_t& d;
        Walk& w;
        ~Depth() {
            w.late.clear();
            --d;
        }
    } depth{++walkDepth_, w};
    // live_ stays in creation order during the walk: what comes alive is
    // added past its end, and also to w.late when the walk has yet to reach it.
    const size_t n = live_.size();
    size_t i = 0;
    for (;;) {
        while (i < n && i < live_.size() && !live_[i]) ++i;
        const bool more = i < n && i < live_.size();
        Component* c = nullptr;
        if (w.next < w.late.size() && (!more || w.late[w.next]->order_ < live_[i]->order_))
            c = w.late[w.next++];
        else if (more)
            c = live_[i++];
        else
            break;
        if (c->order_ >= limit) continue;
        w.at = c->order_;
        visit(*c);
    }
}

void Scene::hierarchyActivationChanged(Node& n, bool nowActive) {
    // Scratch lists are kept between calls, one pair per nesting depth (a callback may
    // switch other nodes), so that taking and giving back pooled nodes allocates nothing.
    if (activationDepth_ == activationScratch_.size()) activationScratch_.emplace_back();
    ActivationScratch& scratch = activationScratch_[activationDepth_];
    struct Depth {
        size_t& d;
        ActivationScratch& s;
        ~Depth() {
            s.nodes.clear();
            s.comps.clear();
            --d;
        }
    } depth{++activationDepth_, scratch};
    std::vector<Node*>& nodes = scratch.nodes;
    n.collectActive(nodes);
    std::vector<std::shared_ptr<ObjectToken>>& comps = scratch.comps;
    for (Node* node : nodes) {
        if (!nowActive && deactivateHook_) deactivateHook_(*node);
        for (auto& c : node->components_) comps.push_back(c->token());
    }
    for (auto& tok : comps) {
        auto* c = static_cast<Component*>(tok->ptr);
        if (!c) continue;
        if (nowActive) {
            if (batch_ > 0)
                batchPending_.push_back(tok);
            else
                activate(*c);
        } else {
            deactivate(*c);
        }
    }
}

void Scene::componentEnabledChanged(Component& c) {
    if (!c.node_->activeInHierarchy()) return;
    if (c.enabled_) {
        if (batch_ > 0)
            batchPending_.push_back(c.token());
        else
            activate(c);
    } else {
        deactivate(c);
    }
}

std::unique_ptr<Node> Scene::detach(Node& n) {
    auto& list = n.parent_ ? n.parent_->children_ : roots_;
    const size_t size = list.size();
    if (size == 0) return nullptr;
    // Nodes only move towards the front after they were appended (earlier siblings
    // leave), so the node lies between the front and its hint: search inwards from
    // both ends. Pieces that come and go in order are found at once at either end.
    const size_t hint = std::min(n.siblingHint_, size - 1);
    size_t at = size;
    for (size_t lo = 0, hi = hint; lo <= hi; ++lo, --hi) {
        if (list[lo].get() == &n) {
            at = lo;
            break;
        }
        if (list[hi].get() == &n) {
            at = hi;
            break;
        }
        if (hi == 0) break;
    }
    for (size_t i = hint + 1; at == size && i < size; ++i) {
        if (list[i].get() == &n) at = i;  // moved back by setSiblingIndex
    }
    if (at == size) return nullptr;
    std::unique_ptr<Node> self = std::move(list[at]);
    list.erase(list.begin() + static_cast<std::ptrdiff_t>(at));
    n.parent_ = nullptr;
    return self;
}

void Scene::adoptRoot(std::unique_ptr<Node> n) {
    n->parent_ = nullptr;
    n->siblingHint_ = roots_.size();
    roots_.push_back(std::move(n));
}

void Scene::setPersistent(Node& n) {
    Node* root = &n;
    if (n.parent_) n.setParent(nullptr, true);
    root->persistent_ = true;
}

void Scene::startAndUpdate() {
    // Components created during this step wait for the next frame.
    const size_t limit = components_.size();
    walkLive(limit, [](Component& c) {
        if (c.started_ || !c.enableCalled_ || c.destroying_) return;
        c.started_ = true;
        safeCall(c, "start", [&] { c.start(); });
    });
    walkLive(limit, [](Component& c) {
        if (!c.started_ || !c.enableCalled_ || c.destroying_) return;
        try {
            c.update();
        } catch (...) {
            logThrown(c, "update");
        }
    });
}

void Scene::lateUpdate() {
    walkLive(components_.size(), [](Component& c) {
        if (!c.started_ || !c.enableCalled_ || c.destroying_) return;
        try {
            c.lateUpdate();
        } catch (...) {
            logThrown(c, "lateUpdate");
        }
    });
}

void Scene::applicationFocus(bool focused) {
    walkLive(components_.size(), [focused](Component& c) {
        if (!c.enableCalled_) return;
        safeCall(c, "onApplicationFocus", [&] { c.onApplicationFocus(focused); });
    });
}

void Scene::applicationPause(bool paused) {
    walkLive(components_.size(), [paused](Component& c) {
        if (!c.enableCalled_) return;
        safeCall(c, "onApplicationPause", [&] { c.onApplicationPause(paused); });
    });
}

void Scene::destroy(Node& n) {
    if (n.destroying_) return;
    std::vector<Node*> stack{&n};
    while (!stack.empty()) {
        Node* cur = stack.back();
        stack.pop_back();
        cur->destroying_ = true;
        for (auto& c : cur->children_) stack.push_back(c.get());
    }
    pendingNodes_.push_back(n.token());
}

void Scene::destroy(Component& c) {
    if (c.destroying_) return;
    pendingComponents_.push_back(c.token());
}

void Scene::destroyComponentNow(Component& c) {
    deactivate(c);
    for (size_t d = 0; d < walkDepth_; ++d) {
        Walk& w = walks_[d];
        const auto at = std::find(w.late.begin(), w.late.end(), &c);
        if (at == w.late.end()) continue;
        if (size_t(at - w.late.begin()) < w.next) --w.next;
        w.late.erase(at);
    }
    c.destroying_ = true;
    if (c.awoken_) safeCall(c, "onDestroy", [&] { c.onDestroy(); });
    components_[c.order_] = nullptr;
    ++tombstones_;
    --liveComponents_;
}

void Scene::destroyNow(Node& n) {
    // Leaves first, so that children are gone before the parent's onDestroy.
    if (deactivateHook_ && n.activeInHierarchy()) deactivateHook_(n);
    for (auto& child : n.children_) destroyNow(*child);
    for (auto& c : n.components_) {
        if (components_[c->order_] == c.get()) destroyComponentNow(*c);
    }
}

void Scene::flushDestroyed() {
    // Callbacks may destroy more; loop until nothing is pending.
    while (!pendingNodes_.empty() || !pendingComponents_.empty()) {
        auto comps = std::move(pendingComponents_);
        pendingComponents_.clear();
        for (auto& tok : comps) {
            auto* c = static_cast<Component*>(tok->ptr);
            if (!c || components_[c->order_] != c) continue;
            destroyComponentNow(*c);
            auto& list = c->node_->components_;
            list.erase(std::remove_if(list.begin(), list.end(),
                                      [c](const auto& p) { return p.get() == c; }),
                       list.end());
        }
        auto nodes = std::move(pendingNodes_);
        pendingNodes_.clear();
        for (auto& tok : nodes) {
            auto* n = static_cast<Node*>(tok->ptr);
            if (!n) continue;
            destroyNow(*n);
            std::unique_ptr<Node> owned = detach(*n);
            owned.reset();
        }
    }
    compact();
}

void Scene::compact() {
    if (tombstones_ < 256 || tombstones_ * 2 < components_.size()) return;
    size_t w = 0;
    for (size_t r = 0; r < components_.size(); ++r) {
        if (!components_[r]) continue;
        components_[r]->order_ = w;
        components_[w++] = components_[r];
    }
    components_.resize(w);
    tombstones_ = 0;
}

void Scene::clear() {
    for (auto& r : roots_) destroy(*r);
    flushDestroyed();
    components_.clear();
    tombstones_ = 0;
    liveComponents_ = 0;
    live_.clear();
    liveHoles_ = 0;
    liveChanged_ = false;
    batchPending_.clear();
    batch_ = 0;
}

size_t Scene::nodeCount() const {
    size_t count = 0;
    std::vector<const Node*> stack;
    for (const auto& r : roots_) stack.push_back(r.get());
    while (!stack.empty()) {
        const Node* n = stack.back();
        stack.pop_back();
        ++count;
        for (const auto& c : n->children_) stack.push_back(c.get());
    }
    return count;
}
