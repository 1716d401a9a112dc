#include "game/track/objects/SunkensComponent.h"

#include "engine/scene/ComponentRegistry.h"
#include "game/anim/Laya.h"

GLOMER_REGISTER_COMPONENT(SunkensComponent)

void SunkensComponent::describe(Fields& f) {
    MoveStarterComponent::describe(f);
    f.field("stopTime", stopTime);
    f.field("isLoop", isLoop);
    f.field("isUnStartHide", isUnStartHide);
    f.field("needReset", needReset);
}

void SunkensComponent::ResetStatus() {
    MoveStarterComponent::ResetStatus();
    Laya::timer().clearAll(this);
    node().setActive(!isUnStartHide);
    isDown = false;
}
