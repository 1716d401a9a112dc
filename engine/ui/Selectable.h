#pragma once
// Base of the controls the player presses: `interactable` (and every canvas
// group above allowing it) decides whether they react; the target graphic
// shows the state with a tint over its colour (pressed, disabled).
#include <glm/vec4.hpp>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/PointerHandler.h"

class Selectable : public Component, public PointerHandler {
public:
    enum class Transition { None = 0, ColorTint = 1 };

    bool interactable = true;
    Transition transition = Transition::ColorTint;
    Ref<Graphic> targetGraphic;  // the node's own graphic when not set
    glm::vec4 pressedColor{0.78f, 0.78f, 0.78f, 1.f};
    glm::vec4 disabledColor{0.78f, 0.78f, 0.78f, 0.5f};

    void describe(Fields& f) override;
    void awake() override;
    void update() override;
    void onDisable() override;

    // Interactable, and allowed by the canvas groups above.
    bool isInteractable() const;
    bool isPressed() const { return pressed_; }

    uint32_t pointerEvents() const override { return Down | Up | Exit | Click; }
    void onPointerDown(PointerEventData& e) override;
    void onPointerUp(PointerEventData& e) override;
    void onPointerExit(PointerEventData& e) override;

protected:
    void refreshTint();
    bool pressed_ = false;
};
