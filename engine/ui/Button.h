#pragma once
// A pressable control: `onClick` is raised by a click (press and release over
// it without a drag) while it is interactable.
#include "engine/core/Event.h"
#include "engine/ui/Selectable.h"

class Button : public Selectable {
    GLOMER_COMPONENT(Button)
public:
    Event<> onClick;

    void onPointerClick(PointerEventData& e) override;
    // Raises onClick as a click would (when interactable).
    void press();
};
