/*
 * Redraws a slider and a label from the countdown's second and curSecond whenever the base class
 * reports a start, a change or the end. Either widget may be missing.
 */
#include "game/ui/widgets/ZelCutDownBar.h"

#include <spdlog/fmt/fmt.h>

#include "engine/scene/ComponentRegistry.h"
#include "game/ui/widgets/UtilsTime.h"

GLOMER_REGISTER_COMPONENT(ZelCutDownBar)

void ZelCutDownBar::describe(Fields& f) {
    CutDown::describe(f);
    f.field("bar", bar);
    f.field("txt", txt);
    f.field("isRever", isRever);
    f.enumField("cutDownType", cutDownType);
}

void ZelCutDownBar::awake() {
    if (Slider* s = bar.get()) s->interactable = false;
}

void ZelCutDownBar::fresh(bool isFirst) {
    if (Slider* s = bar.get()) {
        // A countdown without a length would divide by zero, so x is 0 then.
        const float x = second > 0.f ? curSecond / second : 0.f;
        s->setValue(isRever ? 1.f - x : x);
    }
    if (Text* t = txt.get()) {
        // While running, a begun second counts as a whole one: 4.3 left shows 5. The start and the
        // end show the plain number, so 10 starts as 10, not 11.
        const int64_t k = isFirst ? 0 : 1;
        const int64_t n =
            isRever ? int64_t(second) - int64_t(curSecond) - k : int64_t(curSecond) + k;
        switch (cutDownType) {
            case CutDownType::MMSS:
                t->setText(UtilsTime::GetMMSSString(n));
                break;
            case CutDownType::HHMMSS:
                t->setText(UtilsTime::GetHHMMSSString(n));
                break;
            default:
                t->setText(fmt::format("{}", n));
                break;
        }
    }
}
