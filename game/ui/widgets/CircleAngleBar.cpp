/*
 * Turns a fraction into a width and passes the resulting aspect to the material. init runs once,
 * from the first update or setValue, and applies the value stored so far.
 */
#include "game/ui/widgets/CircleAngleBar.h"

#include <algorithm>
#include <cmath>

#include "engine/render/RenderAssets.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Node.h"

GLOMER_REGISTER_COMPONENT(CircleAngleBar)

namespace {
// A width is never negative (a value of -1 means "not set yet").
float widthFor(int32_t full, float v) {
    return std::isfinite(v) ? std::max(0.f, float(full) * v) : 0.f;
}
}  // namespace

void CircleAngleBar::describe(Fields& f) {
    f.field("rt", rt);
    f.field("material", material);
    f.field("defaultWidth", defaultWidth);
    // Loading stores the value only; init turns it into a width later.
    f.accessor(
        "value", [this] { return value_; }, [this](const float& v) { value_ = v; });
}

void CircleAngleBar::init() {
    if (isInit) return;
    isInit = true;
    if (!rt) rt = node().getOrAddComponent<RectTransform>();
    if (!mat && !material.empty()) mat = RenderAssets::instance().material(material);
    // Must come before setWidth below, which would otherwise overwrite the width being read.
    if (defaultWidth == 0) defaultWidth = int32_t(rt->width());
    rt->setWidth(widthFor(defaultWidth, value_));
}

void CircleAngleBar::setValue(float v) {
    init();
    if (v == value_) return;
    rt->setWidth(widthFor(defaultWidth, v));
    value_ = v;
}

void CircleAngleBar::update() {
    init();
    RectTransform* r = rt.get();
    if (!r) return;
    const float w = r->width(), h = r->height();
    // The material is touched only when the size changed.
    if (w == prevW && h == prevH) return;
    prevW = w;
    prevH = h;
    // A bar of no width has no aspect: the shader keeps the last one.
    if (mat && w > 0.f && h >= 0.f && std::isfinite(h / w)) mat->setFloat("_XYRate", h / w);
}
