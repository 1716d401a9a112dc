/*
 * Adds a timed return to a mover: the end of a move starts a one-shot timer, which slides the part
 * back. A reset clears the timer, so an old return cannot fire after it.
 */
#include "game/track/objects/DoorComponent.h"

#include "engine/scene/ComponentRegistry.h"
#include "game/anim/Laya.h"

GLOMER_REGISTER_COMPONENT(DoorComponent)

void DoorComponent::describe(Fields& f) {
    MoveStarterComponent::describe(f);
    f.field("reCloseTime", reCloseTime);
}

void DoorComponent::ResetStatus() {
    MoveStarterComponent::ResetStatus();
    Laya::timer().clearAll(this);
}

void DoorComponent::onMoveEnd(ZelTweenBase*) {
    if (reCloseTime <= 0) return;
    if (!toOrigin_) toOrigin_ = [this] { toOrigin(); };
    // Seconds to milliseconds: 1.5 becomes 1500.
    Laya::timer().once(static_cast<int32_t>(reCloseTime * 1000.f), this, toOrigin_);
}

void DoorComponent::toOrigin() {
    checkTw();
    _twMove(targetPos, originPos, duration, nullptr);
}
