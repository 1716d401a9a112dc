#include "game/track/objects/MoveStarterComponent.h"

#include "engine/scene/ComponentRegistry.h"

GLOMER_REGISTER_COMPONENT(MoveStarterComponent)

void MoveStarterComponent::describe(Fields& f) {
    StarterComponent::describe(f);
    f.field("originPos", originPos);
    f.field("targetPos", targetPos);
    f.field("duration", duration);
}

void MoveStarterComponent::ResetStatus() {
    node().setLocalPosition(originPos);
    node().setLocalEulerAngles({0.f, 0.f, 0.f});
    StarterComponent::ResetStatus();
    node().setActive(true);
}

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
