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
//
// Most colliders are far from every body. The list keeps, next to each
// collider, its rough centre and reach in the frame of its node's root (the
// moving world), so the step rules a far one out on that list alone, with the
// body's place brought into the root's frame once: it touches neither the
// collider nor its node. A kept place is marked out of date when the collider's
// node, or a node between it and its root, moves or changes parent, or when the
// shape changes; a collider leaves the list whenever it stops being active and
// enabled (disabled, deactivated with its node or an ancestor, destroyed).
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <vector>

#include "engine/scene/Ref.h"

class Body;
class Collider;
class Component;
class Node;

class Physics {
public:
    static Physics& get();
    // False once the physics has gone at exit (colliders destroyed later must not reach it).
    static bool alive();
    ~Physics();

    static constexpr float kMaxSweep = 2.0f;

    void step();
    // Room in the list for `n` colliders, so that listing up to that many allocates nothing
    // (the pools made every collider of play ahead: their count is known), and in the step's
    // scratch lists for what one step meets at most in play.
    void reserve(size_t n);
    // Pairs overlapping now (tests and diagnostics).
    size_t contactCount() const { return pairs_.size(); }
    // Colliders in the list (tests and diagnostics).
    size_t colliderCount() const;
    // Times a collider's kept place was worked out again (tests and diagnostics).
    uint64_t placesWorkedOut() const { return placesWorkedOut_; }
    // Off: every collider takes the full test, as if none could be ruled out on its kept place
    // (tests compare both ways; clear() turns it back on).
    void setRoughRejection(bool on) { roughRejection_ = on; }
    void clear();

    // Called by the components as they are enabled and disabled.
    void add(Collider& c);
    void remove(Collider& c);
    void add(Body& b);
    void remove(Body& b);
    // Called by a collider whose shape values changed, and by one that goes without having
    // been disabled.
    void shapeChanged(Collider& c);
    void drop(Collider& c);

private:
    Physics();
    struct Pair {
        Ref<Collider> own, other;
        // The same two, plain: only to find quickly that a collider has no pair (a pair leaves
        // the list whenever either side leaves the contact step).
        const Collider* ownPlain;
        const Collider* otherPlain;
    };
    // One listed collider: its rough centre in its root's frame and a reach no smaller than its
    // bounding radius for the root's largest scale of one.
    struct Entry {
        glm::vec3 local{0.0f};
        float reach = 0.0f;
        Collider* collider = nullptr;  // null: taken out during this step
        const Node* root = nullptr;
        bool stale = true;     // local, reach and root out of date
        bool near = false;     // the collider's nearBody_ while it is listed
        bool hadPrev = false;  // the collider's hasPrev_, as last set by the step
    };
    // A root as a body's collider sees it in this step.
    struct RootView {
        const Node* root = nullptr;
        glm::vec3 bodyLocal{0.0f};  // the body's collider's centre in the root's frame
        float minScale2 = 0.0f;     // the square of the root's smallest scale
        float maxScale = 0.0f;
        float base = 0.0f;    // the body's radius and the sweep's reach, both ways
        float slack = 0.0f;   // covers the rounding of both ways of placing a centre
        bool usable = false;  // false: every collider under it takes the full test
    };

    // `now` and `r`: the body's collider's world centre and radius. Sets `near` when `other`
    // is within a sweep's reach of the body.
    bool overlaps(Collider& own, const glm::vec3& now, float r, Collider& other, bool& near) const;
    bool paired(const Collider& own, const Collider& other) const;
    bool pairedPlain(const Collider* own, const Collider* other) const;
    void forget(const Collider& c);
    void enter(Collider& own, Collider& other);
    // Index of c's entry, or SIZE_MAX.
    size_t find(const Collider& c) const;
    // Takes entry i out of the list.
    void unlist(size_t i);
    void setNear(Collider& c);
    void workOut(Entry& e);
    const RootView& view(const Node* root, const glm::vec3& now, float r);
    // Every listed collider on `n` and below it: kept places out of date.
    void placesChanged(Node& n);
    static void placesChangedHook(Node& n);
    void countBelow(Collider& c, bool up);

    std::vector<Entry> entries_;
    std::vector<Ref<Body>> bodies_;
    std::vector<Pair> pairs_;
    // Scratch lists of step() and enter(), kept so that steady frames allocate nothing.
    std::vector<Ref<Body>> stepBodies_;
    std::vector<Ref<Collider>> ownColliders_;
    std::vector<Ref<Component>> enterFirst_, enterSecond_;
    std::vector<RootView> views_;
    size_t lastView_ = 0;
    std::vector<Node*> walk_;
    uint64_t placesWorkedOut_ = 0;
    bool roughRejection_ = true;
    bool stepping_ = false;  // handlers run inside the step; a step never nests
    bool holes_ = false;     // entries taken out during this step wait for its end
};
