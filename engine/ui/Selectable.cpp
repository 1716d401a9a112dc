/*
 * Turns pointer events and the interactable state into one tint on the target graphic. The pointer
 * handlers set the pressed flag and refresh the tint at once, while update() repeats the refresh
 * so that a changed flag, colour or canvas group shows without any notification.
 */
#include "engine/ui/Selectable.h"

#include "engine/scene/Node.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

void Selectable::describe(Fields& f) {
    f.field("interactable", interactable);
    f.enumField("transition", transition);
    f.field("targetGraphic", targetGraphic);
    f.field("pressedColor", pressedColor);
    f.field("disabledColor", disabledColor);
}

void Selectable::awake() {
    node().getOrAddComponent<RectTransform>();
    if (!targetGraphic) targetGraphic = node().getComponent<Graphic>();
}

bool Selectable::isInteractable() const {
    if (!interactable) return false;
    const auto* rt = node().getComponent<RectTransform>();
    return !rt || rt->groupInteractable();
}

void Selectable::update() {
    refreshTint();
}

void Selectable::onDisable() {
    // Dropped here so that the control does not come back still pressed when enabled again.
    pressed_ = false;
    if (Graphic* g = targetGraphic.get(); g && transition == Transition::ColorTint)
        g->setTint(glm::vec4(1.f));
}

void Selectable::refreshTint() {
    Graphic* g = targetGraphic.get();
    if (!g || transition != Transition::ColorTint) return;
    // Disabled wins over pressed: a control switched off in mid-press shows disabledColor although
    // pressed_ is still true.
    const glm::vec4 t = !isInteractable() ? disabledColor
                        : pressed_        ? pressedColor
                                          : glm::vec4(1.f);
    if (g->tint() != t) g->setTint(t);
}

void Selectable::onPointerDown(PointerEventData&) {
    pressed_ = isInteractable();
    refreshTint();
}

void Selectable::onPointerUp(PointerEventData&) {
    pressed_ = false;
    refreshTint();
}

void Selectable::onPointerExit(PointerEventData&) {
    pressed_ = false;
    refreshTint();
}
