#pragma once
// A door of the Door hazard: a move starter that opens when its button is
// touched and closes again reCloseTime seconds after it has opened (-1 keeps
// it open).
#include "game/anim/LayaTimerUtil.h"
#include "game/track/objects/MoveStarterComponent.h"

class DoorComponent : public MoveStarterComponent {
    GLOMER_COMPONENT(DoorComponent)
public:
    float reCloseTime = -1;

    void describe(Fields& f) override;
    // Back at the origin, with any pending re-close dropped.
    void ResetStatus() override;
    void onMoveEnd(ZelTweenBase* _tw) override;
    // Slides back from the target to the origin.
    void toOrigin();

private:
    LayaTimerUtil::Action toOrigin_;
};
