#pragma once
// Trigger contacts (step 3 of the frame). For every body, each of its own
// colliders is tested against every other active collider; a pair that starts
// to overlap raises onTriggerEnter on the components of both nodes (the body's
// first), and a pair is forgotten once it stops overlapping or either side is
// deactivated, so a pooled piece that comes back triggers again.
//
// The game moves the world, not the ball, so the test is a swept sphere along
// the body's motion relative to the other collider since the last step: a
// fast ball cannot pass a thin trigger between two frames. A jump further than
// kMaxSweep (a reset of the world, a revive) is not swept.
#include <glm/vec3.hpp>
#include <vector>

#include "engine/scene/Ref.h"

class Body;
class Collider;
class Component;

class Physics {
public:
    static Physics& get();

    static constexpr float kMaxSweep = 2.0f;

    void step();
    // Pairs overlapping now (tests and diagnostics).
    size_t contactCount() const { return pairs_.size(); }
    void clear();

    // Called by the components as they are enabled and disabled.
    void add(Collider& c);
    void remove(Collider& c);
    void add(Body& b);
    void remove(Body& b);

private:
    struct Pair {
        Ref<Collider> own, other;
    };
    // `now` and `r`: the body's collider's world centre and radius. Marks `other`
    // as near when it is within a sweep's reach of the body.
    bool overlaps(Collider& own, const glm::vec3& now, float r, Collider& other) const;
    bool paired(const Collider& own, const Collider& other) const;
    void forget(const Collider& c);
    void enter(Collider& own, Collider& other);

    std::vector<Ref<Collider>> colliders_;
    std::vector<Ref<Body>> bodies_;
    std::vector<Pair> pairs_;
    // Scratch lists of step() and enter(), kept so that steady frames allocate nothing.
    std::vector<Ref<Body>> stepBodies_;
    std::vector<Ref<Collider>> ownColliders_;
    // The colliders as the step began: plain pointers (handles would cost two atomic
    // counts each per step). Destruction waits for the end of the frame, and a
    // collider taken out during the step is listed in goneInStep_ and skipped
    // before it is touched.
    std::vector<Collider*> stepColliders_;
    std::vector<const Collider*> goneInStep_;
    std::vector<Ref<Component>> enterFirst_, enterSecond_;
    bool stepping_ = false;  // handlers run inside the step; a step never nests
};
