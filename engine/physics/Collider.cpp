#include "engine/physics/Collider.h"

#include "engine/physics/Physics.h"
#include "engine/scene/Node.h"

Collider::~Collider() {
    // Taken out of the contact step before it goes, even on a path that skipped onDisable.
    if (listed_ && Physics::alive()) Physics::get().drop(*this);
}

void Collider::setCenter(const glm::vec3& c) {
    center_ = c;
    shapeChanged();
}

void Collider::shapeChanged() {
    if (listed_ && Physics::alive()) Physics::get().shapeChanged(*this);
}

glm::vec3 Collider::worldCenter() const {
    return node().transformPoint(center_);
}

void Collider::onEnable() {
    Physics::get().add(*this);
}

void Collider::onDisable() {
    Physics::get().remove(*this);
}
