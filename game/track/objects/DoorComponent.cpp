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
