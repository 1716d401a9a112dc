/*
 * Gives the contact step a box's nearest point and bounding sphere; the rough and exact bounds
 * differ only in how the centre is placed.
 */
#include "engine/physics/BoxCollider.h"

#include <glm/common.hpp>
#include <glm/geometric.hpp>

#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Node.h"

GLOMER_REGISTER_COMPONENT(BoxCollider)

glm::vec3 BoxCollider::closestPoint(const glm::vec3& world) const {
    const glm::vec3 local = node().inverseTransformPoint(world);
    // A negative size would otherwise swap clamp's lower and upper limits.
    const glm::vec3 half = glm::abs(size_) * 0.5f;
    return node().transformPoint(glm::clamp(local, center() - half, center() + half));
}

void BoxCollider::worldBounds(glm::vec3& centre, float& radius) const {
    centre = worldCenter();
    radius = reachAtScale(node().lossyScale());
}

void BoxCollider::roughBounds(glm::vec3& centre, float& radius) const {
    centre = node().roughWorldPoint(center());
    radius = reachAtScale(node().lossyScale());
}

float BoxCollider::reachAtScale(const glm::vec3& scale) const {
    // Half the scaled diagonal, so corners are inside: size (2, 2, 1) at scale 1 gives 1.5.
    return 0.5f * glm::length(glm::abs(size_) * glm::abs(scale));
}
