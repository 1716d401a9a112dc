/*
 * Routes pointer clicks and direct calls through press(), which checks state before raising
 * onClick.
 */
#include "engine/ui/Button.h"

#include "engine/scene/ComponentRegistry.h"

GLOMER_REGISTER_COMPONENT(Button)

void Button::onPointerClick(PointerEventData&) {
    press();
}

void Button::press() {
    if (isActiveAndEnabled() && isInteractable()) onClick();
}
