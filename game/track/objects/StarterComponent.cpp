/*
 * Reset and start run down the chain recursively until a link has no child, so a chain must not
 * lead back to itself. SetData() stops at this link and only stores.
 */
#include "game/track/objects/StarterComponent.h"

#include "engine/scene/ComponentRegistry.h"

GLOMER_REGISTER_COMPONENT(StarterComponent)

void StarterComponent::describe(Fields& f) {
    f.field("child", child);
}

void StarterComponent::ResetStatus() {
    if (StarterComponent* c = child.get()) c->ResetStatus();
}

void StarterComponent::StartPlay() {
    if (StarterComponent* c = child.get()) c->StartPlay();
}

void StarterComponent::SetData(const MoveStaterData& _data) {
    data = _data;
    hasData = true;
}
