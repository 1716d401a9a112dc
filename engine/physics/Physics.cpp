#include "engine/physics/Physics.h"

#include <algorithm>
#include <cmath>
#include <glm/common.hpp>
#include <glm/geometric.hpp>
#include <glm/gtc/matrix_inverse.hpp>

#include "engine/core/Log.h"
#include "engine/physics/Body.h"
#include "engine/physics/Collider.h"
#include "engine/physics/SphereCollider.h"
#include "engine/scene/Scene.h"

namespace {

bool physicsAlive = false;

// Distance from `p` to the segment a..b.
float segmentDistance(const glm::vec3& p, const glm::vec3& a, const glm::vec3& b) {
    const glm::vec3 ab = b - a;
    const float len2 = glm::dot(ab, ab);
    const float t = len2 > 0.0f ? std::clamp(glm::dot(p - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
    return glm::length(p - (a + ab * t));
}

float radiusOf(const Collider& c) {
    if (const auto* s = dynamic_cast<const SphereCollider*>(&c)) return s->worldRadius();
    glm::vec3 centre;
    float r;
    c.worldBounds(centre, r);
    return r;
}

float maxAbs(const glm::vec3& v) {
    return std::max({std::abs(v.x), std::abs(v.y), std::abs(v.z)});
}

template <class T>
void removeFrom(std::vector<Ref<T>>& list, const T* item) {
    list.erase(std::remove_if(list.begin(), list.end(),
                              [&](const Ref<T>& r) { return !r || r.get() == item; }),
               list.end());
}

}  // namespace

Physics& Physics::get() {
    static Physics p;
    return p;
}

bool Physics::alive() {
    return physicsAlive;
}

Physics::Physics() {
    physicsAlive = true;
    Node::framesHook_ = &Physics::placesChangedHook;
}

void Physics::reserve(size_t n) {
    entries_.reserve(n);
    // Pairs in contact at once, and the components of the two nodes of one contact.
    pairs_.reserve(std::max<size_t>(pairs_.capacity(), 256));
    for (auto* list : {&enterFirst_, &enterSecond_})
        list->reserve(std::max<size_t>(list->capacity(), 64));
    walk_.reserve(std::max<size_t>(walk_.capacity(), 256));
}

Physics::~Physics() {
    physicsAlive = false;
    Node::framesHook_ = nullptr;
}

void Physics::clear() {
    for (const Entry& e : entries_) {
        if (!e.collider) continue;
        e.collider->listed_ = false;
        e.collider->nearBody_ = e.near;
    }
    entries_.clear();
    bodies_.clear();
    pairs_.clear();
    views_.clear();
    roughRejection_ = true;
}

size_t Physics::colliderCount() const {
    return static_cast<size_t>(
        std::count_if(entries_.begin(), entries_.end(), [](const Entry& e) { return e.collider; }));
}

size_t Physics::find(const Collider& c) const {
    if (!c.listed_) return SIZE_MAX;
    if (c.listHint_ < entries_.size() && entries_[c.listHint_].collider == &c) return c.listHint_;
    for (size_t i = 0; i < entries_.size(); ++i) {
        if (entries_[i].collider == &c) {
            c.listHint_ = i;
            return i;
        }
    }
    return SIZE_MAX;
}

void Physics::countBelow(Collider& c, bool up) {
    for (Node* n = &c.node(); n; n = n->parent_) {
        if (up)
            ++n->collidersBelow_;
        else if (n->collidersBelow_ > 0)
            --n->collidersBelow_;
    }
}

void Physics::add(Collider& c) {
    c.hasPrev_ = false;
    if (const size_t i = find(c); i != SIZE_MAX) {
        entries_[i].hadPrev = false;
        return;
    }
    Entry e;
    e.collider = &c;
    e.near = c.nearBody_;
    c.listHint_ = entries_.size();
    entries_.push_back(e);
    c.listed_ = true;
    countBelow(c, true);
}

// A step walks the list by index: a collider taken out meanwhile leaves a hole there until
// the step ends.
void Physics::unlist(size_t i) {
    if (stepping_) {
        entries_[i].collider = nullptr;
        holes_ = true;
    } else {
        entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

void Physics::remove(Collider& c) {
    if (const size_t i = find(c); i != SIZE_MAX) {
        c.nearBody_ = entries_[i].near;
        unlist(i);
        c.listed_ = false;
        countBelow(c, false);
    }
    forget(c);
}

void Physics::drop(Collider& c) {
    // The node may be going too: it is not walked.
    if (const size_t i = find(c); i != SIZE_MAX) unlist(i);
    c.listed_ = false;
    forget(c);
}

void Physics::shapeChanged(Collider& c) {
    if (const size_t i = find(c); i != SIZE_MAX) entries_[i].stale = true;
}

void Physics::placesChangedHook(Node& n) {
    if (physicsAlive) get().placesChanged(n);
}

void Physics::placesChanged(Node& n) {
    walk_.clear();
    walk_.push_back(&n);
    while (!walk_.empty()) {
        Node* cur = walk_.back();
        walk_.pop_back();
        for (const auto& comp : cur->components()) {
            auto* c = dynamic_cast<Collider*>(comp.get());
            if (!c || !c->listed_) continue;
            if (const size_t i = find(*c); i != SIZE_MAX) entries_[i].stale = true;
        }
        for (const auto& ch : cur->children()) {
            if (ch->collidersBelow_) walk_.push_back(ch.get());
        }
    }
}

void Physics::workOut(Entry& e) {
    const Collider& c = *e.collider;
    // The centre placed by every node up to the root, not by the root itself.
    glm::vec3 p = c.center_;
    glm::vec3 scale(1.0f);
    const Node* n = &c.node();
    for (; n->parent_; n = n->parent_) {
        p = n->pos_ + n->rot_ * (n->scale_ * p);
        scale *= n->scale_;
    }
    e.local = p;
    e.reach = c.reachAtScale(scale);
    e.root = n;
    e.stale = false;
    ++placesWorkedOut_;
}

const Physics::RootView& Physics::view(const Node* root, const glm::vec3& now, float r) {
    if (lastView_ < views_.size() && views_[lastView_].root == root) return views_[lastView_];
    for (size_t i = 0; i < views_.size(); ++i) {
        if (views_[i].root == root) {
            lastView_ = i;
            return views_[i];
        }
    }
    RootView v;
    v.root = root;
    // A root's world matrix is its own position, rotation and scale, so it stretches a
    // distance by no less than its smallest scale and a reach by no more than its largest.
    const glm::vec3 s = glm::abs(root->scale_);
    const float smallest = std::min({s.x, s.y, s.z});
    v.maxScale = std::max({s.x, s.y, s.z});
    v.minScale2 = smallest * smallest;
    v.bodyLocal = (glm::conjugate(root->rot_) * (now - root->pos_)) / root->scale_;
    v.base = r + 2.0f * kMaxSweep + 0.01f;
    const float size =
        std::max({maxAbs(root->pos_), maxAbs(now), v.maxScale * maxAbs(v.bodyLocal)});
    v.slack = 0.01f + 1e-4f * size;
    // Strongly uneven scales stretch rounding too far: those roots take the full test.
    v.usable = smallest > 0.0f && v.maxScale <= 16.0f * smallest && std::isfinite(size) &&
               std::isfinite(v.base);
    views_.push_back(v);
    lastView_ = views_.size() - 1;
    return views_.back();
}

void Physics::setNear(Collider& c) {
    if (const size_t i = find(c); i != SIZE_MAX)
        entries_[i].near = true;
    else
        c.nearBody_ = true;
}

void Physics::add(Body& b) {
    if (std::find(bodies_.begin(), bodies_.end(), &b) == bodies_.end()) bodies_.push_back(&b);
}

void Physics::remove(Body& b) {
    removeFrom(bodies_, &b);
    for (Collider* c : b.node().getComponents<Collider>()) forget(*c);
}

void Physics::forget(const Collider& c) {
    pairs_.erase(std::remove_if(pairs_.begin(), pairs_.end(),
                                [&](const Pair& p) {
                                    return !p.own || !p.other || p.own.get() == &c ||
                                           p.other.get() == &c;
                                }),
                 pairs_.end());
}

bool Physics::paired(const Collider& own, const Collider& other) const {
    for (const Pair& p : pairs_) {
        if (p.own.get() == &own && p.other.get() == &other) return true;
    }
    return false;
}

bool Physics::pairedPlain(const Collider* own, const Collider* other) const {
    for (const Pair& p : pairs_) {
        if (p.ownPlain == own && p.otherPlain == other) return true;
    }
    return false;
}

bool Physics::overlaps(Collider& own, const glm::vec3& now, float r, Collider& other,
                       bool& near) const {
    glm::vec3 centre;
    float reach;
    // The sweep never reaches further back than kMaxSweep: far pieces are out at once,
    // on a rough centre (a little slack covers its rounding).
    other.roughBounds(centre, reach);
    const glm::vec3 d = centre - now;
    const float far = r + reach + kMaxSweep + 0.01f;
    const float nearBy = far + kMaxSweep;
    const float d2 = glm::dot(d, d);
    if (d2 > nearBy * nearBy) return false;
    near = true;
    if (d2 > far * far) return false;
    other.worldBounds(centre, reach);
    // Where the body was last step, seen from the other collider as it is now.
    glm::vec3 before = now;
    if (own.hasPrev_ && other.hasPrev_) {
        const glm::vec3 rel = glm::vec3(glm::inverse(other.prevWorld_) *
                                        (own.prevWorld_ * glm::vec4(own.center(), 1.0f)));
        before = other.node().transformPoint(rel);
        if (glm::length(before - now) > kMaxSweep) before = now;
    }
    if (segmentDistance(centre, before, now) > r + reach) return false;
    const float len = glm::length(now - before);
    const int samples =
        std::clamp(static_cast<int>(std::ceil(len / std::max(0.5f * r, 1e-3f))), 1, 32);
    for (int i = samples; i >= 0; --i) {
        const glm::vec3 p = before + (now - before) * (static_cast<float>(i) / samples);
        if (glm::length(other.closestPoint(p) - p) <= r) return true;
    }
    return false;
}

void Physics::enter(Collider& own, Collider& other) {
    pairs_.push_back({&own, &other, &own, &other});
    // Handlers may deactivate or destroy either side: walk token snapshots
    // (kept lists: a contact allocates nothing once they have grown).
    std::vector<Ref<Component>>& first = enterFirst_;
    std::vector<Ref<Component>>& second = enterSecond_;
    first.clear();
    second.clear();
    for (const auto& c : own.node().components()) first.push_back(c.get());
    for (const auto& c : other.node().components()) second.push_back(c.get());
    const Ref<Collider> ownRef = &own, otherRef = &other;
    for (const Ref<Component>& c : first) {
        if (!c || !c->isActiveAndEnabled() || !otherRef) continue;
        Scene::safeCall(*c, "onTriggerEnter", [&] { c->onTriggerEnter(*otherRef); });
    }
    for (const Ref<Component>& c : second) {
        if (!c || !c->isActiveAndEnabled() || !ownRef) continue;
        Scene::safeCall(*c, "onTriggerEnter", [&] { c->onTriggerEnter(*ownRef); });
    }
    first.clear();
    second.clear();
}

void Physics::step() {
    if (stepping_) {
        Log::error("physics: a step was started from inside a contact handler; ignored");
        return;
    }
    stepping_ = true;
    struct Stepping {
        Physics& p;
        ~Stepping() {
            p.stepping_ = false;
            p.stepBodies_.clear();  // capacity kept; no handles held between steps
            p.ownColliders_.clear();
            p.views_.clear();
            if (p.holes_) {
                p.entries_.erase(std::remove_if(p.entries_.begin(), p.entries_.end(),
                                                [](const Entry& e) { return !e.collider; }),
                                 p.entries_.end());
                p.holes_ = false;
            }
        }
    } stepping{*this};
    // Handlers may add and remove bodies and colliders: the bodies are walked on a copy,
    // kept between steps so that a step allocates nothing once it has grown; the colliders
    // in the list as the step began are walked by index (one added meanwhile comes after
    // them and waits for the next step; one taken out leaves a hole).
    stepBodies_ = bodies_;
    const size_t count = entries_.size();
    for (const Ref<Body>& body : stepBodies_) {
        if (!body || !body->isActiveAndEnabled()) continue;
        ownColliders_.clear();
        for (const auto& c : body->node().components()) {
            if (auto* col = dynamic_cast<Collider*>(c.get())) ownColliders_.push_back(col);
        }
        for (const Ref<Collider>& own : ownColliders_) {
            if (!own) continue;
            setNear(*own);
            glm::vec3 now = own->worldCenter();
            float r = radiusOf(*own);
            views_.clear();
            const Node* seenRoot = nullptr;
            RootView seen;
            for (size_t i = 0; i < count; ++i) {
                Entry& e = entries_[i];
                Collider* other = e.collider;
                if (!other) continue;
                // Far from the body on the kept place: the full test below would find it
                // neither touching nor near, so there is nothing to do unless it has a pair.
                if (e.stale) workOut(e);
                if (roughRejection_ && e.root != seenRoot) {
                    seen = view(e.root, now, r);
                    seenRoot = e.root;
                }
                if (roughRejection_ && seen.usable) {
                    const glm::vec3 d = e.local - seen.bodyLocal;
                    const float reach =
                        (seen.base + e.reach * seen.maxScale) * 1.0001f + seen.slack;
                    if (seen.minScale2 * glm::dot(d, d) > reach * reach &&
                        (pairs_.empty() || !pairedPlain(own.get(), other)))
                        continue;
                }
                if (!own || !own->isActiveAndEnabled()) break;
                if (!other->isActiveAndEnabled() || &other->node() == &body->node()) continue;
                if (!own->isTrigger && !other->isTrigger) continue;
                const bool touching = overlaps(*own, now, r, *other, e.near);
                const bool was = paired(*own, *other);
                if (touching && !was) {
                    enter(*own, *other);  // may add to the list: `e` is not used after it
                    // A handler may have moved the body or a root.
                    views_.clear();
                    seenRoot = nullptr;
                    if (own) {
                        now = own->worldCenter();
                        r = radiusOf(*own);
                    }
                } else if (!touching && was) {
                    pairs_.erase(std::remove_if(pairs_.begin(), pairs_.end(),
                                                [&](const Pair& p) {
                                                    return p.own.get() == own.get() &&
                                                           p.other.get() == other;
                                                }),
                                 pairs_.end());
                }
            }
        }
    }
    // Only colliders near a body this step, or the last, keep or lose a frame: the others
    // are not touched.
    for (size_t i = 0; i < count; ++i) {
        Entry& e = entries_[i];
        Collider* c = e.collider;
        if (!c) continue;
        if (e.near || e.hadPrev) {
            c->hasPrev_ = e.near;
            if (e.near) c->prevWorld_ = c->node().worldMatrix();
        }
        e.hadPrev = e.near;
        e.near = false;
    }
}
