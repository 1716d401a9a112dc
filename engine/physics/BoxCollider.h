#pragma once
// An oriented box: `size` is its full extent along the node's local axes.
#include "engine/physics/Collider.h"

class BoxCollider : public Collider {
    GLOMER_COMPONENT(BoxCollider)
public:
    const glm::vec3& size() const { return size_; }
    void setSize(const glm::vec3& s) {
        size_ = s;
        shapeChanged();
    }

    void describe(Fields& f) override {
        Collider::describe(f);
        f.accessor(
            "size", [this] { return size_; }, [this](const glm::vec3& s) { setSize(s); });
    }

    // Exact for any rotation and per-axis scale of the node (the box stays a
    // box in the world, so clamping along each local axis is enough).
    glm::vec3 closestPoint(const glm::vec3& world) const override;
    void worldBounds(glm::vec3& centre, float& radius) const override;
    void roughBounds(glm::vec3& centre, float& radius) const override;
    float reachAtScale(const glm::vec3& scale) const override;

private:
    glm::vec3 size_{1.0f};
};
