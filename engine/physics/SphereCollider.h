#pragma once
// A sphere of `radius` around `center`. A node scaled unevenly gives the sphere
// the largest of its three scales.
#include "engine/physics/Collider.h"

class SphereCollider : public Collider {
    GLOMER_COMPONENT(SphereCollider)
public:
    float radius = 0.5f;

    void describe(Fields& f) override {
        Collider::describe(f);
        f.field("radius", radius);
    }

    float worldRadius() const;
    glm::vec3 closestPoint(const glm::vec3& world) const override;
    void worldBounds(glm::vec3& centre, float& r) const override;
    void roughBounds(glm::vec3& centre, float& radius) const override;
};
