#pragma once
// Reports the drags made on its element: start, each move with the movement
// since the last one, end. Positions are screen positions in pixels (y up).
#include <functional>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/scene/Component.h"
#include "engine/ui/PointerHandler.h"

class DragElement : public Component, public PointerHandler {
    GLOMER_COMPONENT(DragElement)
public:
    bool CanDrag = true;
    std::function<void(glm::vec2)> OnDragStartEvent;
    std::function<void(glm::vec2 position, glm::vec2 movement)> OnDragEvent;
    std::function<void(glm::vec2)> OnDragEndEvent;
    glm::vec3 prev{0.f};

    void describe(Fields& f) override;
    void awake() override;

    uint32_t pointerEvents() const override { return AllDrag; }
    void onBeginDrag(PointerEventData& e) override;
    void onDrag(PointerEventData& e) override;
    void onEndDrag(PointerEventData& e) override;
};
