#include "engine/scene/Scene.h"

#include <algorithm>
#include <cstring>

#include "engine/core/Log.h"

Scene& Scene::get() {
    static Scene scene;
    return scene;
}

Node* Scene::createNode(std::string name, Node* parent) {
    auto n = std::make_unique<Node>(std::move(name));
    Node* raw = n.get();
    raw->activeInHierarchy_ = raw->activeUnder(parent);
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
    if (c.dormant_) {
        // Room for its place on waking, so that waking allocates nothing.
        ++dormant_;
        if (components_.capacity() < components_.size() + dormant_ + 1)
            components_.reserve(2 * (components_.size() + dormant_ + 1));
    }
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

bool Scene::byCreation(const LiveEntry& a, const LiveEntry& b) {
    return a.order < b.order;
}

void Scene::addLive(Component& c) {
    if (c.live_) return;
    c.live_ = true;
    // Outside a walk nothing holds places in the list: a long unsettled part (many switched on
    // between frames) is settled now, so that finding one of them again stays quick.
    if (walkDepth_ == 0 && live_.size() - liveSorted_ >= 256) prepareLive();
    live_.push_back({c.order_, &c});
    liveChanged_ = true;
    // A walk over every component would still reach it if it comes later. Put in order only
    // when the walk next looks (a module of the track comes alive in one callback).
    for (size_t d = 0; d < walkDepth_; ++d) {
        Walk& w = walks_[d];
        if (c.order_ <= w.at || c.order_ >= w.limit) continue;
        if (w.lateSorted && w.late.size() > w.next && w.late.back().order >= c.order_)
            w.lateSorted = false;
        w.late.push_back({c.order_, &c});
    }
}

void Scene::removeLive(Component& c) {
    if (!c.live_) return;
    c.live_ = false;
    // The settled part is in creation order (a hole keeps its place's order): found by
    // halving it, without touching the other components.
    const auto sortedEnd = live_.begin() + std::ptrdiff_t(liveSorted_);
    auto it = std::lower_bound(live_.begin(), sortedEnd, LiveEntry{c.order_, nullptr}, byCreation);
    for (; it != sortedEnd && it->order == c.order_; ++it) {
        if (it->c == &c) break;
    }
    if (it == sortedEnd || it->c != &c) {
        it = std::find_if(sortedEnd, live_.end(), [&](const LiveEntry& e) { return e.c == &c; });
        if (it == live_.end()) return;
    }
    it->c = nullptr;
    ++liveHoles_;
    liveChanged_ = true;
}

void Scene::prepareLive() {
    if (!liveChanged_ || walkDepth_ > 0) return;
    liveChanged_ = false;
    if (liveHoles_) {
        size_t w = 0, settled = 0;
        for (size_t r = 0; r < live_.size(); ++r) {
            if (!live_[r].c) continue;
            if (r < liveSorted_) ++settled;
            live_[w++] = live_[r];
        }
        live_.resize(w);
        liveSorted_ = settled;
        liveHoles_ = 0;
    }
    // What came alive was added at the end: a few pieces are moved into place
    // one by one; many at once (a module of the track, a scene being loaded) are
    // sorted among themselves and merged in, into a second list that is kept.
    const auto tail = live_.begin() + std::ptrdiff_t(liveSorted_);
    if (live_.end() - tail > 32) {
        std::sort(tail, live_.end(), byCreation);
        liveMerge_.resize(live_.size());
        std::merge(live_.begin(), tail, tail, live_.end(), liveMerge_.begin(), byCreation);
        live_.swap(liveMerge_);
    } else {
        for (auto it = tail; it != live_.end(); ++it) {
            const auto at = std::upper_bound(live_.begin(), it, *it, byCreation);
            std::rotate(at, it, it + 1);
        }
    }
    liveSorted_ = live_.size();
}

void Scene::reserveLive(size_t n, size_t lateN) {
    live_.reserve(n);
    liveMerge_.reserve(n);
    // A walk and one started from inside it (a callback that steps the scene).
    while (walks_.size() < 2) walks_.emplace_back();
    for (Walk& w : walks_) w.late.reserve(lateN);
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
    w.lateSorted = true;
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
        while (i < n && i < live_.size() && !live_[i].c) ++i;
        const bool more = i < n && i < live_.size();
        if (!w.lateSorted) {
            // Once in order, and once each: one switched off and on again was added twice.
            const auto from = w.late.begin() + std::ptrdiff_t(w.next);
            std::sort(from, w.late.end(),
                      [](const LiveEntry& a, const LiveEntry& b) { return a.order < b.order; });
            w.late.erase(
                std::unique(from, w.late.end(),
                            [](const LiveEntry& a, const LiveEntry& b) { return a.c == b.c; }),
                w.late.end());
            w.lateSorted = true;
        }
        Component* c = nullptr;
        size_t order = 0;
        if (w.next < w.late.size() && (!more || w.late[w.next].order < live_[i].order)) {
            order = w.late[w.next].order;
            c = w.late[w.next++].c;
        } else if (more) {
            order = live_[i].order;
            c = live_[i++].c;
        } else {
            break;
        }
        if (order >= limit) continue;
        w.at = order;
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
    // Plain pointers: a component is only deleted by destroyComponentNow, which clears it
    // from these lists while a switch is under way (a callback may flush destruction).
    std::vector<Component*>& comps = scratch.comps;
    // The whole subtree's state first: a callback below sees it as it now is. What was not
    // collected has an inactive node on its way up and stays inactive.
    for (Node* node : nodes) node->activeInHierarchy_ = nowActive;
    for (Node* node : nodes) {
        if (!nowActive && deactivateHook_) deactivateHook_(*node);
        for (auto& c : node->components_) comps.push_back(c.get());
    }
    // By index: a callback that destroys one clears its place here.
    for (size_t i = 0; i < comps.size(); ++i) {
        Component* c = comps[i];
        if (!c) continue;
        if (nowActive) {
            if (batch_ > 0)
                batchPending_.push_back(c->token());
            else
                activate(*c);
        } else {
            deactivate(*c);
        }
    }
}

void Scene::wakeComponent(Component& c) {
    if (!c.dormant_) return;
    c.dormant_ = false;
    if (dormant_ > 0) --dormant_;
    components_[c.order_] = nullptr;
    ++tombstones_;
    c.order_ = components_.size();
    components_.push_back(&c);
    c.enabled_ = true;
    if (batch_ > 0)
        batchPending_.push_back(c.token());
    else
        activate(c);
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

namespace {
// Takes out the (already emptied) slot `at`, keeping the order. A pooled piece leaves the front
// of a list of hundreds of siblings: the rest is moved down as plain pointers in one copy
// rather than one owning pointer at a time.
void eraseOwned(std::vector<std::unique_ptr<Node>>& list, size_t at) {
    static_assert(sizeof(std::unique_ptr<Node>) == sizeof(Node*));
    const size_t tail = list.size() - at - 1;
    if (tail > 0) {
        std::memmove(static_cast<void*>(list.data() + at), list.data() + at + 1,
                     tail * sizeof(Node*));
        // The last slot now repeats the one before it: let go of it without deleting.
        (void)list.back().release();
    }
    list.pop_back();
}
}  // namespace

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
    eraseOwned(list, at);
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
    // A switch of a subtree under way holds it by plain pointer.
    for (size_t d = 0; d < activationDepth_; ++d) {
        for (Component*& p : activationScratch_[d].comps) {
            if (p == &c) p = nullptr;
        }
    }
    for (size_t d = 0; d < walkDepth_; ++d) {
        Walk& w = walks_[d];
        // Every copy of it (it may have come alive twice since the walk last looked).
        for (size_t i = w.late.size(); i-- > 0;) {
            if (w.late[i].c != &c) continue;
            if (i < w.next) --w.next;
            w.late.erase(w.late.begin() + std::ptrdiff_t(i));
        }
    }
    c.destroying_ = true;
    if (c.dormant_ && dormant_ > 0) --dormant_;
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
    // A walk under way goes by the orders it has seen: renumbering waits for the next flush.
    if (walkDepth_ > 0) return;
    size_t w = 0;
    for (size_t r = 0; r < components_.size(); ++r) {
        if (!components_[r]) continue;
        components_[r]->order_ = w;
        components_[w++] = components_[r];
    }
    components_.resize(w);
    tombstones_ = 0;
    // The live list keeps each component's order next to it; a hole takes the one before it,
    // so that the list stays in order for removeLive's search.
    size_t last = 0;
    for (LiveEntry& e : live_) {
        if (e.c) last = e.c->order_;
        e.order = last;
    }
}

void Scene::clear() {
    for (auto& r : roots_) destroy(*r);
    flushDestroyed();
    components_.clear();
    tombstones_ = 0;
    liveComponents_ = 0;
    dormant_ = 0;
    live_.clear();
    liveSorted_ = 0;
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
