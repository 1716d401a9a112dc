#pragma once
// The timers of one owner, stepped once per frame. A callback is the key of
// its table: registering the same callback again (same method of the same
// object) replaces its pending time, except in the tables with a parameter,
// which keep a list of pending calls per callback.
//
// Millisecond timers count the frame time truncated to whole milliseconds
// (a 1/60 s frame counts 16 ms), so a timer loses the fraction every frame and
// a time scale of 0 stops them. Frame timers count passes. Callbacks that
// leave the table during a pass are skipped; callbacks new to the table are
// first counted at the next pass.
#include <any>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Callback.h"
#include "engine/scene/Component.h"

class LayaTimerUtil : public Component {
    GLOMER_COMPONENT(LayaTimerUtil)
public:
    using Action = Callback<void()>;
    using ActionP = Callback<void(const std::any&)>;

    struct TempTO {
        int32_t time = 0;      // remaining
        int32_t interval = 0;  // loops restart from here
        std::any objs;         // the parameter
        bool done = false;
    };

    void once(int32_t milsec, const Action& action);
    void once(int32_t milsec, const ActionP& action, std::any param);
    void loop(int32_t milsec, const Action& action);
    void loop(int32_t milsec, const ActionP& action, std::any param);
    void onceFrame(int32_t frame, const Action& action);
    void onceFrame(int32_t frame, const ActionP& action, std::any param);
    void loopFrame(int32_t frame, const Action& action);
    void loopFrame(int32_t frame, const ActionP& action, std::any param);
    // Drops every pending timer (all tables).
    void clear();
    // Room for n calls of each kind, made ahead of the first.
    void reserveCalls(size_t n) {
        OnceCall.reserve(n);
        LoopCall.reserve(n);
        FrameOnceCall.reserve(n);
        FrameLoopCall.reserve(n);
    }
    bool empty() const;
    size_t pendingCount() const;

    // One pass of every table with the given millisecond step.
    void pass(int32_t msStep);
    void update() override;

    // The owner, when it is a node or component: its timers die with it.
    void trackOwner(std::shared_ptr<ObjectToken> token) { ownerToken_ = std::move(token); }
    bool ownerGone() const { return ownerToken_ && !ownerToken_->ptr; }

private:
    struct Plain {
        Action cb;
        int32_t remaining = 0;
        int32_t interval = 0;
        bool dead = false;
    };
    struct WithParam {
        ActionP cb;
        std::vector<TempTO> calls;
        bool dead = false;
    };

    static void addPlain(std::vector<Plain>& table, const Action& a, int32_t time,
                         int32_t interval);
    static void addParam(std::vector<WithParam>& table, const ActionP& a, int32_t time,
                         int32_t interval, std::any param);
    void passPlain(std::vector<Plain>& table, bool loop, bool frames, int32_t msStep);
    void passParam(std::vector<WithParam>& table, bool loop, bool frames, int32_t msStep);
    void compact();

    std::vector<Plain> OnceCall, LoopCall, FrameOnceCall, FrameLoopCall;
    std::vector<WithParam> OnceCall2, LoopCall2, FrameOnceCall2, FrameLoopCall2;
    int passing_ = 0;
    std::shared_ptr<ObjectToken> ownerToken_;
};
