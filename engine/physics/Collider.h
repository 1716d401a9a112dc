#pragma once
// Base of the shapes that take part in trigger contacts. The shape lives in the
// node's local space: `center` is its middle there, and the node's world
// transform (scale included) places it in the world.
//
// The game dispatches contacts by the name of the touched collider's node, so
// content names collider nodes with care.
//
// The shape's values are set through their setters: the contact step keeps a
// rough place and reach of every listed collider and is told when they change.
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include "engine/scene/Component.h"

class Collider : public Component {
public:
    ~Collider() override;

    bool isTrigger = true;

    const glm::vec3& center() const { return center_; }
    void setCenter(const glm::vec3& c);

    void describe(Fields& f) override {
        f.accessor(
            "center", [this] { return center_; }, [this](const glm::vec3& c) { setCenter(c); });
        f.field("isTrigger", isTrigger);
    }

    // The point of the shape nearest to `world` (the point itself when inside).
    virtual glm::vec3 closestPoint(const glm::vec3& world) const = 0;
    // Centre and radius of a sphere that holds the whole shape, in world space.
    virtual void worldBounds(glm::vec3& centre, float& radius) const = 0;
    // The same, near enough to rule far colliders out without bringing their
    // node's world matrix up to date.
    virtual void roughBounds(glm::vec3& centre, float& radius) const {
        worldBounds(centre, radius);
    }
    // The radius of worldBounds for a node whose scales multiply up to `scale` (no more than it
    // for any scale at least as large in every axis).
    virtual float reachAtScale(const glm::vec3& scale) const = 0;

    glm::vec3 worldCenter() const;

    void onEnable() override;
    void onDisable() override;

protected:
    // A value of the shape changed: the contact step's rough place of it is out of date.
    void shapeChanged();

private:
    friend class Physics;
    glm::vec3 center_{0.0f};
    // The node's world frame at the last contact step (inverted, and the
    // shape's centre placed by it, only for the few colliders near a body).
    glm::mat4 prevWorld_{1.0f};
    bool hasPrev_ = false;
    // Within a sweep's reach of a body this step: only these keep their frame for the
    // next one (a collider further away moves too far relative to the body to be swept).
    // While the collider is listed the step keeps this flag in its own list.
    bool nearBody_ = false;
    // In the contact step's list, and where it was last seen there.
    bool listed_ = false;
    mutable size_t listHint_ = 0;
};
