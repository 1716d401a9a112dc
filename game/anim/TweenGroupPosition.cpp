/*
 * Moves the group's nodes from one shared start position to one shared end position, in local or
 * world space.
 */
#include "game/anim/TweenGroupPosition.h"

#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Node.h"
#include "game/anim/Laya.h"

GLOMER_REGISTER_COMPONENT(TweenGroupPosition)

void TweenGroupPosition::describe(Fields& f) {
    TweenGroupBase::describe(f);
    f.field("isLocal", isLocal);
    f.field("start", start);
    f.field("end", end);
}

void TweenGroupPosition::excuteStart(Node* obj) {
    if (!obj) return;
    if (isLocal)
        obj->setLocalPosition(start);
    else
        obj->setPosition(start);
}

// With a delayOne of 100 and a twTime of 400, the last node ends the group 500 ms after it starts.
void TweenGroupPosition::excuteTween(Node* obj, bool isEnd, int32_t ind) {
    if (!obj) return;
    // The group ends when the last node's move has run its delay and duration.
    if (isEnd)
        Laya::timer().once(
            delayOne + twTime, endOwner(),
            LayaTimer::Action(static_cast<TweenGroupBase*>(this), &TweenGroupBase::doEnd));
    // The space must match the one excuteStart used, or start and end would be measured from
    // different origins.
    Laya::Tween.to(obj, end, twTime, Ease::backOut, nextAfter(ind), delayOne,
                   isLocal ? LayaTween::SpaceType::Local : LayaTween::SpaceType::World);
}
