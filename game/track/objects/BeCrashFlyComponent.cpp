#include "game/track/objects/BeCrashFlyComponent.h"

#include "engine/scene/ComponentRegistry.h"

GLOMER_REGISTER_COMPONENT(BeCrashFlyComponent)

void BeCrashFlyComponent::describe(Fields& f) {
    f.field("duration", duration);
    f.field("hasRotation", hasRotation);
}
