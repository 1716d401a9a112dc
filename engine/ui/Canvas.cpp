/*
 * Ties a canvas to the RectTransform on its node and to UiSystem: enabling sets the rectangle's
 * back pointer and registers the canvas, and disabling undoes both.
 */
#include "engine/ui/Canvas.h"

#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Node.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"

GLOMER_REGISTER_COMPONENT(Canvas)

void Canvas::describe(Fields& f) {
    f.field("sortOrder", sortOrder);
    f.field("referenceWidth", referenceWidth);
    f.field("referenceHeight", referenceHeight);
}

void Canvas::awake() {
    rt_ = node().getOrAddComponent<RectTransform>();
}

void Canvas::onEnable() {
    if (!rt_) awake();
    rt_->canvas = this;
    UiSystem::get().add(*this);
}

void Canvas::onDisable() {
    if (rt_) rt_->canvas = nullptr;
    UiSystem::get().remove(*this);
}

bool Canvas::isRoot() const {
    // The walk starts at the parent, so a canvas does not count itself, and a disabled canvas
    // above does not demote this one.
    for (Node* p = node().parent(); p; p = p->parent()) {
        if (Canvas* c = p->getComponent<Canvas>(); c && c->isActiveAndEnabled()) return false;
    }
    return true;
}
