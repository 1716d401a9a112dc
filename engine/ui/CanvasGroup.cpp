/*
 * Publishes the group through its node's RectTransform while enabled, and keeps alpha set by code
 * within 0 to 1.
 */
#include "engine/ui/CanvasGroup.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Node.h"
#include "engine/ui/RectTransform.h"

GLOMER_REGISTER_COMPONENT(CanvasGroup)

void CanvasGroup::describe(Fields& f) {
    f.field("alpha", groupAlpha);
    f.field("interactable", interactable);
    f.field("blocksRaycasts", blocksRaycasts);
    f.field("ignoreParentGroups", ignoreParentGroups);
}

void CanvasGroup::onEnable() {
    node().getOrAddComponent<RectTransform>()->group = this;
}

void CanvasGroup::onDisable() {
    // Another group may have taken the slot since; it must keep it.
    if (auto* rt = node().getComponent<RectTransform>(); rt && rt->group == this)
        rt->group = nullptr;
}

void CanvasGroup::setAlpha(float a) {
    // clamp would let a NaN through, so non-finite input, infinities included, becomes fully
    // opaque.
    groupAlpha = std::isfinite(a) ? std::clamp(a, 0.f, 1.f) : 1.f;
}
