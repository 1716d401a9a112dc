/*
 * Gives the contact step a sphere's nearest point and bounds, every radius coming from
 * reachAtScale so that kept and exact reaches agree.
 */
#include "engine/physics/SphereCollider.h"

#include <algorithm>
#include <glm/common.hpp>
#include <glm/geometric.hpp>

#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Node.h"

GLOMER_REGISTER_COMPONENT(SphereCollider)

float SphereCollider::worldRadius() const {
    return reachAtScale(node().lossyScale());
}

float SphereCollider::reachAtScale(const glm::vec3& scale) const {
    const glm::vec3 s = glm::abs(scale);
    // Signs are dropped: radius 0.5 at scale (1, -3, 2) gives 1.5.
    return std::abs(radius_) * std::max({s.x, s.y, s.z});
}

glm::vec3 SphereCollider::closestPoint(const glm::vec3& world) const {
    const glm::vec3 c = worldCenter();
    const glm::vec3 d = world - c;
    const float len = glm::length(d);
    const float r = worldRadius();
    // Also catches a point at the centre, where len is 0 and the division below would fail.
    if (len <= r) return world;
    return c + d * (r / len);
}

void SphereCollider::worldBounds(glm::vec3& centre, float& r) const {
    centre = worldCenter();
    r = worldRadius();
}

void SphereCollider::roughBounds(glm::vec3& centre, float& r) const {
    centre = node().roughWorldPoint(center());
    r = worldRadius();
}
