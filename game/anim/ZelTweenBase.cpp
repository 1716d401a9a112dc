#include "game/anim/ZelTweenBase.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Node.h"

GLOMER_REGISTER_COMPONENT(ZelTweenBase)

ZelTweenBase::ZelTweenBase() {
    updateFrequency = 1;
    duration = 0.2f;
}

void ZelTweenBase::describe(Fields& f) {
    // Scene files write the curve in its flat form.
    f.accessor(
        "customCurve", [this] { return customCurve.toFlat(); },
        [this](const std::vector<float>& keys) { customCurve = AnimationCurve::fromFlat(keys); });
    f.enumField("playType", playType);
    f.field("isRever", isRever);
    f.field("updateFrequency", updateFrequency);
    f.enumField("spaceType", spaceType);
    f.enumField("easeType", easeType);
    f.field("duration", duration);
    f.field("delay", delay);
    f.field("autoPlay", autoPlay);
}

bool ZelTweenBase::gone() const {
    return node().isDestroying();
}

void ZelTweenBase::ResetToFrom() {
    Log::error("错误，子类未实现");
}

void ZelTweenBase::SetToTarget() {
    Log::error("错误，子类未实现");
}

void ZelTweenBase::Play() {
    isPlaying = true;
    curTime = 0.f;
    curFrame = 0;
    ++serial_;
    if (delay <= 0.f) {
        // Show the start state in the same frame; a negative delay starts part-way.
        curProgress = getCurrentProgress();
        curValue = valueAt(curProgress);
        DoUpdate(curProgress, curValue);
    }
}

void ZelTweenBase::Play(float _second, EndFn onEnd, float _delay) {
    duration = _second;
    delay = _delay;
    OnEnd = std::move(onEnd);
    Play();
}

void ZelTweenBase::Stop(bool excuteEnd) {
    isPlaying = false;
    ++serial_;
    if (excuteEnd && OnEnd && !gone()) OnEnd(this);
}

void ZelTweenBase::Continue() {
    isPlaying = true;
    ++serial_;
}

void ZelTweenBase::StopAndEnd(bool excuteEnd) {
    isPlaying = false;
    ++serial_;
    curTime = duration + delay;
    curProgress = 1.f;
    curValue = valueAt(1.f);
    DoUpdate(1.f, curValue);
    if (excuteEnd && OnEnd && !gone()) OnEnd(this);
}

void ZelTweenBase::DoUpdate(float progress, float value) {
    if (OnUpdate && !gone()) OnUpdate(this, progress, value);
}

void ZelTweenBase::start() {
    if (autoPlay) Play(duration, OnEnd, delay);
}

void ZelTweenBase::update() {
    TweenUpdate(Time::deltaTime());
}

void ZelTweenBase::TweenUpdate(float deltaTime) {
    if (!isPlaying) return;
    curTime += deltaTime;
    curFrame += 1;
    if (curFrame < updateFrequency) return;  // frames are skipped, time still counts
    curFrame = 0;
    curProgress = getCurrentProgress();
    curValue = valueAt(curProgress);
    const uint32_t before = serial_;
    DoUpdate(curProgress, curValue);
    // OnUpdate may have stopped or restarted the tween: then this pass is not ours to end.
    if (serial_ != before || !isPlaying || gone()) return;
    if (curTime >= duration + delay) endPass();
}

void ZelTweenBase::endPass() {
    const float t = curTime;
    // Stop(true), spelled out so that we can see whether OnEnd took over.
    isPlaying = false;
    const uint32_t mine = ++serial_;
    if (OnEnd) OnEnd(this);
    if (serial_ != mine || gone()) return;
    // Read again: OnEnd may have turned a loop into a one-shot, or changed the timing.
    const PassEnd e = passEnd(playType, t, delay, duration);
    if (!e.replay) return;
    if (e.flipRever) isRever = !isRever;
    Play();
    // Play counts one start; more means its first step's OnUpdate took over.
    if (gone() || serial_ != mine + 1) return;
    if (e.setTime) curTime = e.time;
}
