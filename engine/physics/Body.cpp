/*
 * Keeps a body in the contact step's list while enabled; disabling also forgets its pairs.
 */
#include "engine/physics/Body.h"

#include "engine/physics/Physics.h"
#include "engine/scene/ComponentRegistry.h"

GLOMER_REGISTER_COMPONENT(Body)

void Body::onEnable() {
    Physics::get().add(*this);
}

void Body::onDisable() {
    Physics::get().remove(*this);
}
