#pragma once
// A countdown bar that also tells how much of the time is left (0..1).
#include "game/ui/widgets/ZelCutDownBar.h"

class CutDownBarPlus : public ZelCutDownBar {
    GLOMER_COMPONENT(CutDownBarPlus)
public:
    // curSecond / second; 0 for a countdown of no length.
    float GetCurProgreess() const { return second > 0.f ? curSecond / second : 0.f; }
};
