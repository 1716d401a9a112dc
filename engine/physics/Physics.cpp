#include "engine/physics/Physics.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <glm/gtc/matrix_inverse.hpp>

#include "engine/core/Log.h"
#include "engine/physics/Body.h"
#include "engine/physics/Collider.h"
#include "engine/physics/SphereCollider.h"
#include "engine/scene/Scene.h"

namespace {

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

void Physics::clear() {
    colliders_.clear();
    bodies_.clear();
    pairs_.clear();
}

void Physics::add(Collider& c) {
    c.hasPrev_ = false;
    if (std::find(colliders_.begin(), colliders_.end(), &c) == colliders_.end())
        colliders_.push_back(&c);
}

void Physics::remove(Collider& c) {
    if (stepping_) goneInStep_.push_back(&c);
    removeFrom(colliders_, &c);
    forget(c);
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

bool Physics::overlaps(Collider& own, const glm::vec3& now, float r, Collider& other) const {
    glm::vec3 centre;
    float reach;
    // The sweep never reaches further back than kMaxSweep: far pieces are out at once,
    // on a rough centre (a little slack covers its rounding).
    other.roughBounds(centre, reach);
    const glm::vec3 d = centre - now;
    const float far = r + reach + kMaxSweep + 0.01f;
    const float near = far + kMaxSweep;
    const float d2 = glm::dot(d, d);
    if (d2 > near * near) return false;
    other.nearBody_ = true;
    if (d2 > far * far) return false;
    other.worldBounds(centre, reach);
    // Where the body was last step, seen from the other collider as it is now.
    glm::vec3 before = now;
    if (own.hasPrev_ && other.hasPrev_) {
        const glm::vec3 rel = glm::vec3(glm::inverse(other.prevWorld_) *
                                        (own.prevWorld_ * glm::vec4(own.center, 1.0f)));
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
    pairs_.push_back({&own, &other});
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
            p.stepColliders_.clear();
            p.goneInStep_.clear();
            p.ownColliders_.clear();
        }
    } stepping{*this};
    // Handlers may add and remove bodies and colliders: walk copies, kept
    // between steps so that a step allocates nothing once they have grown.
    stepBodies_ = bodies_;
    stepColliders_.clear();
    for (const Ref<Collider>& c : colliders_) {
        if (Collider* col = c.get()) stepColliders_.push_back(col);
    }
    const auto gone = [this](const Collider* c) {
        return !goneInStep_.empty() &&
               std::find(goneInStep_.begin(), goneInStep_.end(), c) != goneInStep_.end();
    };
    for (const Ref<Body>& body : stepBodies_) {
        if (!body || !body->isActiveAndEnabled()) continue;
        ownColliders_.clear();
        for (const auto& c : body->node().components()) {
            if (auto* col = dynamic_cast<Collider*>(c.get())) ownColliders_.push_back(col);
        }
        for (const Ref<Collider>& own : ownColliders_) {
            if (!own) continue;
            own->nearBody_ = true;
            glm::vec3 now = own->worldCenter();
            float r = radiusOf(*own);
            for (Collider* other : stepColliders_) {
                if (!own || !own->isActiveAndEnabled()) break;
                if (gone(other) || !other->isActiveAndEnabled() || &other->node() == &body->node())
                    continue;
                if (!own->isTrigger && !other->isTrigger) continue;
                const bool touching = overlaps(*own, now, r, *other);
                const bool was = paired(*own, *other);
                if (touching && !was) {
                    enter(*own, *other);
                    // A handler may have moved the body.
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
    // The colliders of this step, on plain pointers (one taken out meanwhile is listed as
    // gone; one added meanwhile has no frame yet and is near nothing).
    for (Collider* c : stepColliders_) {
        if (gone(c)) continue;
        c->hasPrev_ = c->nearBody_;
        if (c->nearBody_) c->prevWorld_ = c->node().worldMatrix();
        c->nearBody_ = false;
    }
}
