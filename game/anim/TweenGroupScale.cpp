/*
 * Scales the group's nodes from a shared start to a shared end value.
 */
#include "game/anim/TweenGroupScale.h"

#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Node.h"
#include "game/anim/Laya.h"

GLOMER_REGISTER_COMPONENT(TweenGroupScale)

void TweenGroupScale::describe(Fields& f) {
    TweenGroupBase::describe(f);
    f.field("start", start);
    f.field("end", end);
}

void TweenGroupScale::excuteStart(Node* obj) {
    if (obj) obj->setLocalScale(start);
}

// endOwner() owns the end timer, so clearTimers in the base drops it when the group is played
// again or destroyed.
void TweenGroupScale::excuteTween(Node* obj, bool isEnd, int32_t ind) {
    if (!obj) return;
    // The group ends when the last node's scaling has run its delay and duration.
    if (isEnd)
        Laya::timer().once(
            delayOne + twTime, endOwner(),
            LayaTimer::Action(static_cast<TweenGroupBase*>(this), &TweenGroupBase::doEnd));
    Laya::Tween.scale(obj, end, twTime, Ease::backOut, nextAfter(ind), delayOne);
}
