/*
 * Picks one of two rotations each time the node is enabled: lrot for a negative x, rrot for zero
 * or more. A position set later has no effect until the next enable.
 */
#include "game/track/objects/LRRotationComponent.h"

#include "engine/scene/ComponentRegistry.h"

GLOMER_REGISTER_COMPONENT(LRRotationComponent)

void LRRotationComponent::describe(Fields& f) {
    f.field("lrot", lrot);
    f.field("rrot", rrot);
    f.field("isGlobelPos", isGlobelPos);
}

void LRRotationComponent::onEnable() {
    const float x = isGlobelPos ? node().position().x : node().localPosition().x;
    node().setLocalEulerAngles(x < 0 ? lrot : rrot);
}
