/*
 * Turns val out of max into a fraction for the inner progress bar and writes the label beside it.
 * Both Refresh forms end in the same path: the bar gets progress(), then FreshLabel places the
 * text, or blanks it, and fills in the number. The Reset methods resize the slider's rectangle and
 * can run that path again, because a Fit label's place depends on the size.
 */
#include "game/ui/widgets/ZelProssBarPro.h"

#include <spdlog/fmt/fmt.h>

#include <algorithm>
#include <cmath>

#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Node.h"

GLOMER_REGISTER_COMPONENT(ZelProssBarPro)

void ZelProssBarPro::describe(Fields& f) {
    f.field("bar", bar);
    f.field("txt", txt);
    f.enumField("form", form);
    f.enumField("textShowType", textShowType);
    f.enumField("dir", dir);
    f.field("showText", showText);
    f.field("max", max);
    f.field("val", val);
    f.field("offsetX", offsetX);
    f.field("offsetY", offsetY);
}

// Gives null when the bar, its slider or the slider's rectangle is absent; callers then skip
// sizing or placing but carry on with the rest.
RectTransform* ZelProssBarPro::sliderRect() const {
    ZelProgressBar* b = bar.get();
    Slider* s = b ? b->slider.get() : nullptr;
    return s ? s->node().getComponent<RectTransform>() : nullptr;
}

void ZelProssBarPro::Refresh() {
    if (ZelProgressBar* b = bar.get()) b->setValue(progress());
    FreshLabel(progress(), val, max);
}

void ZelProssBarPro::Refresh(float value, float maxValue) {
    val = value;
    max = maxValue;
    Refresh();
}

// The percent text uses pro, while the Fit position uses progress() from the stored val and max,
// so a direct caller should pass figures that match them.
void ZelProssBarPro::FreshLabel(float pro, float value, float maxValue) {
    Text* t = txt.get();
    if (!t) return;
    if (textShowType == TextShowType::Fit) {
        if (RectTransform* rt = sliderRect()) {
            // val may lie outside 0 to max, and the clamp keeps the label within the bar. With val
            // 50, max 200, width 300 and offsetX 10, p is 0.25 and x becomes 85.
            const float p = std::clamp(progress(), 0.f, 1.f);
            const glm::vec3 at = t->node().localPosition();
            if (dir == DirType::Horizon)
                t->node().setLocalPosition(
                    {p * rt->width() + float(offsetX), float(offsetY), at.z});
            else
                t->node().setLocalPosition(
                    {float(offsetX), p * rt->height() + float(offsetY), at.z});
        }
    } else if (textShowType == TextShowType::Hide) {
        t->setText("");
        return;
    }
    std::string content;
    switch (form) {
        case FormType::Percent:
            // Cut, not rounded, so 100% does not show early: 3 of 7 gives 42%, and 0.999 gives
            // 99%.
            content = fmt::format("{}%", int64_t(std::trunc(pro * 100.f)));
            break;
        case FormType::Value:
            content = fmt::format("{}", value);
            break;
        case FormType::ValueAndMax:
            content = fmt::format("{}/{}", value, maxValue);
            break;
    }
    std::string out = showText;
    const size_t at = out.find("{0}");
    // Only the first {0} is replaced; a showText without one is shown as it stands.
    if (at != std::string::npos) out.replace(at, 3, content);
    t->setText(out);
}

void ZelProssBarPro::ResetHeight(float height, bool isRefresh) {
    if (RectTransform* rt = sliderRect()) rt->setHeight(height);
    // Without a refresh, a Fit label keeps the place worked out from the old size.
    if (isRefresh) Refresh();
}

void ZelProssBarPro::ResetWidth(float width, bool isRefresh) {
    if (RectTransform* rt = sliderRect()) rt->setWidth(width);
    if (isRefresh) Refresh();
}

void ZelProssBarPro::ResetSize(float width, float height, bool isRefresh) {
    if (RectTransform* rt = sliderRect()) {
        rt->setWidth(width);
        rt->setHeight(height);
    }
    if (isRefresh) Refresh();
}
