/*
 * Keeps a label and a bar in step with one fraction. setValue() writes both, value() reads the bar
 * back, and TweenTo() runs setValue() on the way from the present value to the target. The slider
 * goes before the image when both are set.
 */
#include "game/ui/widgets/ZelProgressBar.h"

#include <spdlog/fmt/fmt.h>

#include <cmath>

#include "engine/scene/ComponentRegistry.h"
#include "game/anim/ZelTweenNumber.h"

GLOMER_REGISTER_COMPONENT(ZelProgressBar)

void ZelProgressBar::describe(Fields& f) {
    f.field("slider", slider);
    f.field("sliderImg", sliderImg);
    f.field("txt", txt);
    f.field("canDrag", canDrag);
    f.field("isInt", isInt);
    f.field("max", max);
    f.field("suffix", suffix);
}

void ZelProgressBar::awake() {
    if (!slider) slider = node().getComponent<Slider>();
    if (!txt) txt = node().getComponentInChildren<Text>(true);
    if (Slider* s = slider.get(); s && !canDrag) s->interactable = false;
}

float ZelProgressBar::value() const {
    if (const Slider* s = slider.get()) return s->value();
    if (const Image* i = sliderImg.get()) return i->fillAmount();
    return 0.f;
}

void ZelProgressBar::setValue(float v) {
    // Written even when the bar already holds v, so the label cannot stay stale.
    freshTxt(v);
    if (Slider* s = slider.get()) {
        if (s->value() != v) s->setValue(v);
    } else if (Image* i = sliderImg.get()) {
        i->setFillAmount(v);
    }
}

void ZelProgressBar::freshTxt(float val) {
    Text* t = txt.get();
    if (!t) return;
    // With max 100, 0.456 gives about 45.6, which isInt cuts to 45 rather than rounding to 46.
    const float n = float(max) * val;
    std::string num = isInt ? fmt::format("{}", int64_t(std::trunc(n))) : fmt::format("{}", n);
    t->setText(num + (GetSuffixTxt ? GetSuffixTxt(suffix) : suffix));
}

void ZelProgressBar::TweenTo(float target, float time) {
    ZelTweenNumber* tw =
        ZelTweenNumber::To(&node(), value(), target, time, [this, target](ZelTweenBase*) {
            // Sets the exact target before OnTweenEnd, so its listener finds the final value.
            setValue(target);
            if (OnTweenEnd) OnTweenEnd(target);
        });
    if (tw) tw->DisplayLogic = [this](ZelTweenNumber*, float n) { setValue(n); };
}
