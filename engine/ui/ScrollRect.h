#pragma once
// A view that scrolls its `content` inside its `viewport` (clipped to it) by
// dragging: the content follows the pointer, keeps moving after release with
// `inertia` (slowing by `decelerationRate` per second), and with `Elastic`
// movement springs back when pulled past an end (`elasticity`: seconds),
// or with `Clamped` never passes one.
#include <glm/vec2.hpp>

#include "engine/core/Event.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/ui/PointerHandler.h"
#include "engine/ui/RectTransform.h"

class ScrollRect : public Component, public PointerHandler {
    GLOMER_COMPONENT(ScrollRect)
public:
    enum class MovementType { Unrestricted = 0, Elastic = 1, Clamped = 2 };

    Ref<RectTransform> content;
    Ref<RectTransform> viewport;  // the own rectangle when not set
    bool horizontal = true;
    bool vertical = true;
    MovementType movementType = MovementType::Elastic;
    float elasticity = 0.1f;
    bool inertia = true;
    float decelerationRate = 0.135f;
    Event<glm::vec2> onValueChanged;  // the normalized position

    void describe(Fields& f) override;
    void awake() override;
    void lateUpdate() override;

    uint32_t pointerEvents() const override { return AllDrag | Down; }
    void onPointerDown(PointerEventData& e) override;
    void onBeginDrag(PointerEventData& e) override;
    void onDrag(PointerEventData& e) override;
    void onEndDrag(PointerEventData& e) override;

    glm::vec2 velocity() const { return velocity_; }
    void setVelocity(glm::vec2 v) { velocity_ = v; }
    void stopMovement() { velocity_ = {0.f, 0.f}; }
    bool dragging() const { return dragging_; }
    // 0..1 on each axis: (0, 0) bottom-left, (0, 1) the top of a vertical list.
    glm::vec2 normalizedPosition();
    void setNormalizedPosition(glm::vec2 n);
    // How far the content lies outside the viewport's ends if moved by `delta` (0: inside).
    glm::vec2 calculateOffset(glm::vec2 delta);

private:
    RectTransform* view() const;
    // The content's rectangle in the viewport's space.
    void bounds(glm::vec2& min, glm::vec2& max);
    void setContentPosition(glm::vec2 p);
    glm::vec2 pointerStart_{0.f}, contentStart_{0.f}, prevPosition_{0.f};
    glm::vec2 velocity_{0.f};
    bool dragging_ = false;
};
