#include "engine/physics/Collider.h"

#include "engine/physics/Physics.h"
#include "engine/scene/Node.h"

glm::vec3 Collider::worldCenter() const {
    return node().transformPoint(center);
}

void Collider::onEnable() {
    Physics::get().add(*this);
}

void Collider::onDisable() {
    Physics::get().remove(*this);
}
