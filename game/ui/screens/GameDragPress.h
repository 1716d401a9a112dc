#pragma once
// Remembers where the press that may become a drag began, on the in-game
// screen's drag surface: a press turns into a drag only after it has moved a
// little, and the steering counts from the press, not from there.
#include <glm/vec2.hpp>

#include "engine/scene/Component.h"
#include "engine/ui/PointerHandler.h"

class GameDragPress : public Component, public PointerHandler {
    GLOMER_COMPONENT(GameDragPress)
public:
    glm::vec2 pressPosition{0.f};  // screen position, as the drag reports its own

    uint32_t pointerEvents() const override { return Down; }
    void onPointerDown(PointerEventData& e) override { pressPosition = e.position; }
};
