/*
 * Claims its rectangle's graphic slot when enabled, and on disabling releases it only if no other
 * graphic has taken it.
 */
#include "engine/ui/Graphic.h"

#include "engine/scene/Node.h"
#include "engine/ui/RectTransform.h"

void Graphic::describe(Fields& f) {
    f.field("color", color_);
    f.field("raycastTarget", raycastTarget);
}

void Graphic::onEnable() {
    rt_ = node().getOrAddComponent<RectTransform>();
    rt_->graphic = this;
}

void Graphic::onDisable() {
    if (rt_ && rt_->graphic == this) rt_->graphic = nullptr;
}
