#include "game/track/objects/MoveStarterComponent.h"

#include "engine/scene/ComponentRegistry.h"
#include "game/anim/GameTweenPos.h"
#include "game/anim/UtilsTween.h"

GLOMER_REGISTER_COMPONENT(MoveStarterComponent)

void MoveStarterComponent::describe(Fields& f) {
    StarterComponent::describe(f);
    f.field("originPos", originPos);
    f.field("targetPos", targetPos);
    f.field("duration", duration);
}

void MoveStarterComponent::awake() {
    StarterComponent::awake();
    // Pooled pieces are awoken as they are cloned into their pool, before play.
    if (!node().getComponent<GameTweenPos>()) node().addDormantComponent<GameTweenPos>();
    moveEnd();
}

void MoveStarterComponent::ResetStatus() {
    // A slide still running from the last placement must not carry the node off its origin.
    UtilsTween::DisabledTweens(&node());
    node().setLocalPosition(originPos);
    node().setLocalEulerAngles({0.f, 0.f, 0.f});
    StarterComponent::ResetStatus();
    node().setActive(true);
}

void MoveStarterComponent::StartPlay() {
    checkTw();
    _twMove(originPos, targetPos, duration, moveEnd());
    StarterComponent::StartPlay();
}

const ZelTweenBase::EndFn& MoveStarterComponent::moveEnd() {
    if (!moveEnd_) moveEnd_ = [this](ZelTweenBase* t) { onMoveEnd(t); };
    return moveEnd_;
}

void MoveStarterComponent::checkTw() {
    UtilsTween::DisabledTweens(&node());
    if (!tw) {
        // The one made ahead comes in as a new one would have here (same place in the update
        // order and among the node's components), so a run plays as it always has.
        GameTweenPos* t = node().getOrAddComponent<GameTweenPos>();
        t->spaceType = ZelTweenBase::SpaceType::Local;
        tw = t;
    }
}

void MoveStarterComponent::_twMove(const glm::vec3& f, const glm::vec3& t, float time,
                                   const ZelTweenBase::EndFn& onEnd) {
    GameTweenPos* pos = tw.get();
    if (!pos) return;
    node().setLocalPosition(f);
    pos->To(f, t, time, onEnd);
}

void MoveStarterComponent::onMoveEnd(ZelTweenBase*) {}

void MoveStarterComponent::SetData(const MoveStaterData& _data) {
    StarterComponent::SetData(_data);
    if (_data.isLocalPos)
        node().setLocalPosition(_data.pos);
    else
        node().setPosition(_data.pos);
    if (_data.isChildSetPos) {
        if (StarterComponent* c = child.get()) c->SetData(_data);
    }
}
