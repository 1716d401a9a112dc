#include "game/track/objects/DyObstaticComponent.h"

#include "engine/scene/ComponentRegistry.h"
#include "game/track/objects/MoveStaterData.h"

GLOMER_REGISTER_COMPONENT(DyObstaticComponent)

void DyObstaticComponent::describe(Fields& f) {
    f.field("trigger", trigger);
    f.field("starter", starter);
    f.field("triggerDistance", triggerDistance);
}

void DyObstaticComponent::setData(const glm::vec3& trierPos, const glm::vec3& sterPos) {
    if (StarterComponent* s = starter.get()) {
        s->node().setLocalPosition(sterPos);
        s->SetData(MoveStaterData{false, sterPos, true});
    }
    if (TriggerComponent* t = trigger.get()) t->node().setLocalPosition(trierPos);
}

void DyObstaticComponent::ResetStatus() {
    if (TriggerComponent* t = trigger.get()) t->ResetStatus();
    if (StarterComponent* s = starter.get()) s->ResetStatus();
}
