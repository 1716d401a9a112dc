/*
 * Adds timed steps to the slide of the base class: StartPlay() moves the piece out, onMoveEnd()
 * books toOrigin() on the timer, and onBack() books the next StartPlay() when looping. A loop thus
 * needs needReset as well as isLoop, since onBack() is reached only through toOrigin().
 */
#include "game/track/objects/SunkensComponent.h"

#include "engine/scene/ComponentRegistry.h"
#include "game/anim/Laya.h"

GLOMER_REGISTER_COMPONENT(SunkensComponent)

namespace {
// The timer takes whole milliseconds; a fraction is cut off, so 1.5 s gives 1500 and 0.0015 s
// gives 1.
int32_t ms(float seconds) {
    return static_cast<int32_t>(seconds * 1000.f);
}
}  // namespace

void SunkensComponent::describe(Fields& f) {
    MoveStarterComponent::describe(f);
    f.field("stopTime", stopTime);
    f.field("isLoop", isLoop);
    f.field("isUnStartHide", isUnStartHide);
    f.field("needReset", needReset);
}

void SunkensComponent::awake() {
    MoveStarterComponent::awake();
    // The reactions of a sink and its way back, made once ahead of play.
    toOrigin_ = [this] { toOrigin(); };
    backEnd_ = [this](ZelTweenBase*) { onBack(); };
    startPlay_ = [this] { StartPlay(); };
    if (Laya::hasTimer()) Laya::timer().prepare(this);
}

void SunkensComponent::ResetStatus() {
    MoveStarterComponent::ResetStatus();
    // A return or restart still booked from the last placement would otherwise move the piece
    // after its reset.
    Laya::timer().clearAll(this);
    // Has to follow the base reset, which makes the node active.
    node().setActive(!isUnStartHide);
    isDown = false;
}

void SunkensComponent::StartPlay() {
    if (!node().activeSelf()) node().setActive(true);
    // This starts the child as well, so each round of a looping piece sets off the rest of the
    // chain again.
    MoveStarterComponent::StartPlay();
    isDown = true;
}

void SunkensComponent::onMoveEnd(ZelTweenBase*) {
    if (needReset) {
        if (!toOrigin_) toOrigin_ = [this] { toOrigin(); };
        Laya::timer().once(ms(stopTime), this, toOrigin_);
    }
    // Cleared as soon as the move out ends; the wait and the way back leave it false, because the
    // way back ends in onBack() instead.
    isDown = false;
}

void SunkensComponent::toOrigin() {
    if (!backEnd_) backEnd_ = [this](ZelTweenBase*) { onBack(); };
    checkTw();
    _twMove(targetPos, originPos, duration, backEnd_);
}

void SunkensComponent::onBack() {
    if (!isLoop) return;
    if (!startPlay_) startPlay_ = [this] { StartPlay(); };
    Laya::timer().once(ms(stopTime), this, startPlay_);
}
