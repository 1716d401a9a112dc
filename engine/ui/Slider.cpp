/*
 * Keeps one value and mirrors it into the anchors of the fill and the handle. A pointer position
 * becomes a fraction of the slider's length, then a value, and passes through set(), which clamps,
 * redraws and notifies in that order. Loading writes the value directly instead, so awake() clamps
 * it without raising the event.
 */
#include "engine/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Node.h"

GLOMER_REGISTER_COMPONENT(Slider)

void Slider::describe(Fields& f) {
    Selectable::describe(f);
    f.field("fillRect", fillRect);
    f.field("handleRect", handleRect);
    f.enumField("direction", direction);
    f.field("minValue", minValue);
    f.field("maxValue", maxValue);
    f.field("wholeNumbers", wholeNumbers);
    f.accessor(
        "value", [this] { return value_; }, [this](const float& v) { value_ = v; });
}

void Slider::awake() {
    Selectable::awake();
    value_ = clampValue(value_);
    refreshVisuals();
}

void Slider::update() {
    Selectable::update();
    refreshVisuals();
}

float Slider::clampValue(float v) const {
    // std::clamp would let a NaN through, so it is replaced first.
    if (!std::isfinite(v)) v = minValue;
    // The limits may be given in reverse, as 10 to 0, but std::clamp needs the lower one first.
    const float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    v = std::clamp(v, lo, hi);
    return wholeNumbers ? std::round(v) : v;
}

float Slider::normalizedValue() const {
    if (maxValue == minValue) return 0.f;
    // In a reversed range both differences change sign together: 7.5 between 10 and 0 gives -2.5 /
    // -10 = 0.25.
    return std::clamp((value_ - minValue) / (maxValue - minValue), 0.f, 1.f);
}

void Slider::setNormalizedValue(float n) {
    setValue(minValue + (maxValue - minValue) * (std::isfinite(n) ? n : 0.f));
}

void Slider::set(float v, bool notify) {
    v = clampValue(v);
    // Compared after clamping and rounding: with whole numbers, a drag from 2.6 to 3.4 stays at 3
    // and raises no further event.
    if (v == value_) return;
    value_ = v;
    refreshVisuals();
    if (notify) onValueChanged(value_);
}

void Slider::refreshVisuals() {
    const float n = normalizedValue();
    const bool vertical =
        direction == Direction::BottomToTop || direction == Direction::TopToBottom;
    const bool reverse = direction == Direction::RightToLeft || direction == Direction::TopToBottom;
    const int axis = vertical ? 1 : 0;
    if (RectTransform* fill = fillRect.get()) {
        glm::vec2 lo{0.f, 0.f}, hi{1.f, 1.f};
        if (reverse)
            lo[axis] = 1.f - n;
        else
            hi[axis] = n;
        fill->anchorMin = lo;
        fill->anchorMax = hi;
    }
    if (RectTransform* handle = handleRect.get()) {
        glm::vec2 lo = handle->anchorMin, hi = handle->anchorMax;
        // Both anchors meet at one point along the axis: 0.3 reversed puts them at 0.7, where the
        // fill begins.
        lo[axis] = hi[axis] = reverse ? 1.f - n : n;
        lo[1 - axis] = 0.f;
        hi[1 - axis] = 1.f;
        handle->anchorMin = lo;
        handle->anchorMax = hi;
    }
}

void Slider::fromPointer(const PointerEventData& e) {
    RectTransform* rt = node().getComponent<RectTransform>();
    glm::vec2 local;
    // In the space of the fill and the handle, which run the other way right to left.
    if (!rt || !rt->screenToChildSpace(e.position, local)) return;
    const RectTransform::Rect r = rt->rect();
    const bool vertical =
        direction == Direction::BottomToTop || direction == Direction::TopToBottom;
    const bool reverse = direction == Direction::RightToLeft || direction == Direction::TopToBottom;
    const float len = vertical ? r.height : r.width;
    if (len <= 0.f) return;
    // Measured from the rectangle's start, which need not be 0: with r.x = -50 and a width of 200,
    // local.x = 0 gives 0.25.
    float n = vertical ? (local.y - r.y) / len : (local.x - r.x) / len;
    n = std::clamp(n, 0.f, 1.f);
    setNormalizedValue(reverse ? 1.f - n : n);
}

void Slider::onPointerDown(PointerEventData& e) {
    Selectable::onPointerDown(e);
    if (isInteractable()) fromPointer(e);
}

void Slider::onBeginDrag(PointerEventData& e) {
    if (isInteractable()) fromPointer(e);
}

void Slider::onDrag(PointerEventData& e) {
    if (isInteractable()) fromPointer(e);
}
