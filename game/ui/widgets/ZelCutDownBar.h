#pragma once
// A countdown shown on a bar (the part left, or the part gone with
// `isRever`) and a label (seconds, "MM:SS" or "HH:MM:SS").
#include "engine/scene/Ref.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/ui/widgets/CutDown.h"

class ZelCutDownBar : public CutDown {
    GLOMER_COMPONENT(ZelCutDownBar)
public:
    enum class CutDownType { Second = 0, MMSS = 1, HHMMSS = 2 };

    Ref<Slider> bar;
    Ref<Text> txt;
    bool isRever = false;
    CutDownType cutDownType = CutDownType::Second;

    void describe(Fields& f) override;
    void awake() override;

protected:
    void DoStart() override { fresh(true); }
    void DoTimeEnd() override { fresh(true); }
    void DoTimeChange() override { fresh(false); }
    void fresh(bool isFirst);
};
