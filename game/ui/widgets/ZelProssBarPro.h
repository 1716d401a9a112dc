#pragma once
// A value out of a maximum on a progress bar, with its label in one of a few
// forms ("45%", "3", "3/7"), fixed, hidden or riding along the fill.
#include <string>

#include "engine/scene/Ref.h"
#include "engine/ui/Text.h"
#include "game/ui/widgets/ZelProgressBar.h"

class ZelProssBarPro : public Component {
    GLOMER_COMPONENT(ZelProssBarPro)
public:
    enum class FormType { Percent = 0, Value = 1, ValueAndMax = 2 };
    enum class TextShowType { Fixed = 0, Fit = 1, Hide = 2 };
    enum class DirType { Horizon = 0, Vertical = 1 };

    Ref<ZelProgressBar> bar;
    Ref<Text> txt;
    FormType form = FormType::Percent;
    TextShowType textShowType = TextShowType::Fixed;
    DirType dir = DirType::Horizon;
    std::string showText = "{0}";
    float max = 0.f;
    float val = 0.f;
    int32_t offsetX = 10;
    int32_t offsetY = 0;

    void describe(Fields& f) override;

    // 1 when max is 0 (a full bar), else val / max.
    float progress() const { return max == 0.f ? 1.f : val / max; }
    void Refresh();
    void Refresh(float value, float maxValue);
    void RefreshNoTween(float value, float maxValue) { Refresh(value, maxValue); }
    void FreshLabel(float pro, float value, float maxValue);
    void ResetHeight(float height, bool isRefresh);
    void ResetWidth(float width, bool isRefresh);
    void ResetSize(float width, float height, bool isRefresh);

private:
    RectTransform* sliderRect() const;
};
