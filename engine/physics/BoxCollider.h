#pragma once
// An oriented box: `size` is its full extent along the node's local axes.
#include "engine/physics/Collider.h"

class BoxCollider : public Collider {
    GLOMER_COMPONENT(BoxCollider)
public:
    glm::vec3 size{1.0f};

    void describe(Fields& f) override {
        Collider::describe(f);
        f.field("size", size);
    }

    // Exact for any rotation and per-axis scale of the node (the box stays a
    // box in the world, so clamping along each local axis is enough).
    glm::vec3 closestPoint(const glm::vec3& world) const override;
    void worldBounds(glm::vec3& centre, float& radius) const override;
    void roughBounds(glm::vec3& centre, float& radius) const override;
};
