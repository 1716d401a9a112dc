#pragma once
// A value between `minValue` and `maxValue` shown by a fill rectangle and a
// handle, both driven through their anchors; the player presses or drags
// along it to set the value (when interactable).
#include "engine/core/Event.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"

class Slider : public Selectable {
    GLOMER_COMPONENT(Slider)
public:
    enum class Direction { LeftToRight = 0, RightToLeft = 1, BottomToTop = 2, TopToBottom = 3 };

    Ref<RectTransform> fillRect;
    Ref<RectTransform> handleRect;
    Direction direction = Direction::LeftToRight;
    float minValue = 0.f;
    float maxValue = 1.f;
    bool wholeNumbers = false;
    Event<float> onValueChanged;

    void describe(Fields& f) override;
    void awake() override;
    void update() override;

    float value() const { return value_; }
    void setValue(float v) { set(v, true); }
    void setValueWithoutNotify(float v) { set(v, false); }
    // 0..1 along the slider.
    float normalizedValue() const;
    void setNormalizedValue(float n);

    uint32_t pointerEvents() const override { return Down | Up | Exit | AllDrag; }
    void onPointerDown(PointerEventData& e) override;
    void onBeginDrag(PointerEventData& e) override;
    void onDrag(PointerEventData& e) override;

private:
    void set(float v, bool notify);
    float clampValue(float v) const;
    void refreshVisuals();
    void fromPointer(const PointerEventData& e);
    float value_ = 0.f;
};
