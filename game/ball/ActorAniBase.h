#pragma once
// What the drop-in, finish and flatten animations share: a keyframe table
// sampler, the ball node with the pose it rests in, and the progress clock.
//
// A clock is a number tween that runs 0 to 1 on the engine's frame time; one
// clock per animation kind lives on a node that survives scene changes and is
// reused by every play. A frame loop of the shared timer, owned by the
// animation, samples the tables every frame: clearing the animation's timer
// entries stops the sampling.
//
// The ball node is the visible ball, and its origin is its centre, which rests
// one radius above the actor node. Heights in the tables are lifts of the ball
// above that rest; a squash (vertical scale below 1) lowers the centre with it,
// so that the ball keeps touching the ground while it is pressed.
#include <array>
#include <cstddef>
#include <cstdint>
#include <glm/vec3.hpp>

#include "engine/scene/Ref.h"
#include "game/anim/ZelTweenNumber.h"
#include "game/ball/IActorAni.h"

class Node;

class ActorAniBase : public IActorAni {
public:
    ~ActorAniBase() override;
    ActorAniBase(const ActorAniBase&) = delete;
    ActorAniBase& operator=(const ActorAniBase&) = delete;

    // The ball node, the actor node and a shadow (none here).
    void attach(Node* ballGo, Node* actorGo, Node* shadowGo) override;
    bool isPlaying() const override { return _isPlaying; }

    // The table sampled at progress p: entries evenly spaced over 0 ... 1,
    // linear in between, the ends held outside.
    template <size_t N>
    static float getProgress(const std::array<float, N>& table, float p) {
        return getProgress(table.data(), N, p);
    }
    static float getProgress(const float* table, size_t n, float p);

    // The clock of this kind (tests drive it directly).
    ZelTweenNumber* clock() const { return clock_ ? clock_->get() : nullptr; }

    bool _isPlaying = false;
    Ref<Node> transform;     // the ball node
    Ref<Node> actorTf;       // the actor node
    float p = 0;             // progress, 0 ... 1
    glm::vec3 restPos{0.f};  // the ball node's local position at rest

protected:
    // One per kind: the node and its number tween, made on first use.
    struct Clock {
        explicit Clock(const char* name) : nodeName(name) {}
        const char* nodeName;
        Ref<Node> selfTwObj;
        Ref<ZelTweenNumber> selfTw;
        const void* user = nullptr;  // the animation whose callbacks it holds
        ZelTweenNumber* get();
    };
    explicit ActorAniBase(Clock& clock) : clock_(&clock) {}

    // Playing from the top: the timer entries of an earlier play are dropped.
    void beginPlay();
    // The end: OnEndEvent, then back to idle unless the event started this animation again.
    void endPlay();
    // Drops this animation's timer entries (the frame loop with them).
    void clearTimers();
    // Starts the frame loop (if `withLoop`) and runs the clock from 0 to 1 over `ms`.
    void startClock(int ms, bool withLoop = true);
    // Every frame while playing.
    virtual void sample() = 0;
    // The clock has reached 1.
    virtual void onClockEnd() = 0;
    // The ball node lifted by `lift` above its rest and scaled, its bottom kept on the ground.
    void pose(float lift, float scaleXZ, float scaleY);
    // Back to idle: timers cleared, the ball at rest.
    void finish();

private:
    void onFrame() { sample(); }
    Clock* clock_ = nullptr;
    uint32_t plays_ = 0;
};
