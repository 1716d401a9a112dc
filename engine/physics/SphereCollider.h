#pragma once
// A sphere of `radius` around `center`. A node scaled unevenly gives the sphere
// the largest of its three scales.
#include "engine/physics/Collider.h"

class SphereCollider : public Collider {
    GLOMER_COMPONENT(SphereCollider)
public:
    float radius() const { return radius_; }
    void setRadius(float r) {
        radius_ = r;
        shapeChanged();
    }

    void describe(Fields& f) override {
        Collider::describe(f);
        f.accessor(
            "radius", [this] { return radius_; }, [this](float r) { setRadius(r); });
    }

    float worldRadius() const;
    glm::vec3 closestPoint(const glm::vec3& world) const override;
    void worldBounds(glm::vec3& centre, float& r) const override;
    void roughBounds(glm::vec3& centre, float& radius) const override;
    float reachAtScale(const glm::vec3& scale) const override;

private:
    float radius_ = 0.5f;
};
