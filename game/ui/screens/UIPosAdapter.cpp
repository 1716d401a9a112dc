/*
 * Sets the top edge of a rectangle once per enabling, according to the window's shape. onEnable
 * only clears a flag, and the next update does the work through Adapter.
 */
#include "game/ui/screens/UIPosAdapter.h"

#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Node.h"
#include "engine/ui/UiSystem.h"

GLOMER_REGISTER_COMPONENT(UIPosAdapter)

void UIPosAdapter::describe(Fields& f) {
    f.field("isOnlyIos", isOnlyIos);
    f.field("normalTop", normalTop);
    f.field("adpateTop", adpateTop);
    f.field("needAdpateWHRate", needAdpateWHRate);
    f.field("target", target);
}

// Works in either orientation by turning the ratio to short over long: 1080 x 2400 gives 0.45 and
// is tall, 1080 x 1920 gives 0.5625 and is not. Exactly 0.5 counts as tall.
bool UIPosAdapter::IsTallScreen(float width, float height) {
    if (width <= 0.f || height <= 0.f) return false;
    float r = height / width;
    if (r >= 1.f) r = 1.f / r;
    return !(r > 0.5f);
}

void UIPosAdapter::onEnable() {
    isSeted = false;
}

void UIPosAdapter::update() {
    if (isSeted) return;
    isSeted = true;
    Adapter();
}

void UIPosAdapter::Adapter() {
    RectTransform* rt = target.get();
    if (!rt) rt = node().getComponent<RectTransform>();
    if (!rt) return;
    const glm::vec2 screen = UiSystem::get().windowSize();
    const bool normal = isOnlyIos || !IsTallScreen(screen.x, screen.y);
    const float top = static_cast<float>(normal ? normalTop : adpateTop);
    // Only y changes; a top of 80 becomes an offset of -80.
    rt->setOffsetMax({rt->offsetMax().x, -top});
}
