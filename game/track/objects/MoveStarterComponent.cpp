#include "game/track/objects/MoveStarterComponent.h"

#include "engine/scene/ComponentRegistry.h"
#include "game/track/objects/MoveStaterData.h"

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

void MoveStarterComponent::SetData(const std::any& _data) {
    data = _data;
    const auto* d = std::any_cast<MoveStaterData>(&data);
    if (!d) return;
    if (d->isLocalPos)
        node().setLocalPosition(d->pos);
    else
        node().setPosition(d->pos);
    if (d->isChildSetPos) {
        if (StarterComponent* c = child.get()) c->SetData(data);
    }
}
