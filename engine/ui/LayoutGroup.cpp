/*
 * Registers the group on its node's RectTransform while enabled, and gives the derived groups
 * their two tools: collecting the children to lay out and pinning each one to a place.
 */
#include "engine/ui/LayoutGroup.h"

#include <typeinfo>

#include "engine/scene/Node.h"
#include "engine/ui/RectTransform.h"

void LayoutGroup::describe(Fields& f) {
    f.field("padding", padding);
    f.field("childAlignment", childAlignment);
}

void LayoutGroup::onEnable() {
    node().getOrAddComponent<RectTransform>()->layoutGroup = this;
}

void LayoutGroup::onDisable() {
    // Another group registered on the same node since then keeps its place.
    if (auto* rt = node().getComponent<RectTransform>(); rt && rt->layoutGroup == this)
        rt->layoutGroup = nullptr;
}

std::vector<RectTransform*>& LayoutGroup::children(RectTransform& self) {
    // The list is reused, so the next call overwrites the earlier result.
    scratch_.clear();
    for (const auto& ch : self.node().children()) {
        if (!ch->activeSelf() || ch->isDestroying()) continue;
        if (auto* rt = ch->getComponent<RectTransform>()) scratch_.push_back(rt);
    }
    return scratch_;
}

void LayoutGroup::place(RectTransform& self, RectTransform& child, float x, float y, float w,
                        float h) {
    child.anchorMin = child.anchorMax = {0.f, 1.f};
    child.sizeDelta = {w, h};
    (void)self;
    // At x 10, y 20 and size 100 x 40, a centred pivot lands at (60, -40).
    child.anchored_ = {x + child.pivot.x * w, -y - (1.f - child.pivot.y) * h};
}
