/*
 * Starts the chain first, then either hides the zone or plays its pressed state, and calls
 * BeTriggerEvent last.
 */
#include "game/track/objects/TriggerComponent.h"

#include "engine/render/Animation.h"
#include "engine/scene/ComponentRegistry.h"

GLOMER_REGISTER_COMPONENT(TriggerComponent)

void TriggerComponent::describe(Fields& f) {
    f.field("starter", starter);
    f.field("ani", ani);
    f.field("isTriggerHide", isTriggerHide);
}

void TriggerComponent::BeTrigger() {
    if (StarterComponent* s = starter.get()) s->StartPlay();
    if (isTriggerHide)
        node().setActive(false);
    else if (Animation* a = ani.get())
        a->play("play");
    if (BeTriggerEvent) BeTriggerEvent();
}

// The starter chain is not reset here; it needs its own ResetStatus() call.
void TriggerComponent::ResetStatus() {
    node().setActive(true);
    if (Animation* a = ani.get()) a->play("normal");
}
