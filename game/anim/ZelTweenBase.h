#pragma once
// Base of the tween components: moves one property of its node from a start
// to a target value over `duration` seconds (after `delay`), shaped by an
// easing curve, once, looping or back and forth. Time is the engine's scaled
// frame time, so a time scale of 0 freezes every tween.
//
// Callbacks may start, stop or re-target the same tween. A callback that
// restarts or stops the tween from its own OnEnd takes over: the automatic
// replay of a looping tween then does not happen on top of it. A tween whose
// node is being destroyed calls no callbacks.
#include <cstdint>
#include <vector>

#include "engine/core/AnimationCurve.h"
#include "engine/scene/Component.h"
#include "game/anim/TweenFn.h"
#include "game/anim/ZelTweenMath.h"

class ZelTweenBase : public Component, public ZelTweenMath {
    GLOMER_COMPONENT(ZelTweenBase)
public:
    using EndFn = TweenFn<void(ZelTweenBase*)>;
    using UpdateFn = TweenFn<void(ZelTweenBase*, float progress, float value)>;

    ZelTweenBase();

    AnimationCurve customCurve;  // easing of CustomCurve; empty = none
    PlayType playType = PlayType::Onece;
    bool isRever = false;  // the eased value is mirrored: runs from target to start
    UpdateFn OnUpdate;
    EndFn OnEnd;
    int32_t updateFrequency = 1;  // apply a step only every n-th frame
    SpaceType spaceType = SpaceType::Local;
    EaseType easeType = EaseType::Line;
    bool isPlaying = false;
    float duration = 0.2f;  // seconds, one pass without the delay
    float delay = 0.f;      // seconds before the first pass
    bool autoPlay = false;
    float curTime = 0.f;      // since the last start, delay included
    float curProgress = 0.f;  // linear progress of the last applied step
    float curValue = 0.f;     // eased value of the last applied step
    int32_t curFrame = 0;     // frames since the last applied step

    virtual void ResetToFrom();
    virtual void SetToTarget();
    virtual void Play();
    virtual void Play(float _second, EndFn onEnd = nullptr, float _delay = 0.f);
    virtual void Stop() { Stop(false); }
    virtual void Stop(bool excuteEnd);
    virtual void Continue();
    virtual void StopAndEnd(bool excuteEnd = true);
    virtual void DoUpdate(float progress, float value);
    // The per-frame step with the given frame time (update() passes the scaled frame time).
    virtual void TweenUpdate(float deltaTime);

    void ResetToBeginning() { ResetToFrom(); }
    float getCurrentProgress() const { return progressAt(curTime, delay, duration); }
    float getCurrentValue() const { return valueAt(getCurrentProgress()); }

    void describe(Fields& f) override;
    void start() override;
    void update() override;

protected:
    float valueAt(float progress) const {
        return GetValueByProgress(progress, easeType, customCurve.empty() ? nullptr : &customCurve,
                                  isRever);
    }
    // The node is on its way out: nothing may be called any more.
    bool gone() const;

private:
    void endPass();
    // Counts starts and stops, so the step can tell that a callback took over.
    uint32_t serial_ = 0;
};
