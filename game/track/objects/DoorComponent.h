#pragma once
// A door of the Door hazard: a move starter that may close again after
// reCloseTime seconds (-1 keeps it open).
#include "game/track/objects/MoveStarterComponent.h"

class DoorComponent : public MoveStarterComponent {
    GLOMER_COMPONENT(DoorComponent)
public:
    float reCloseTime = -1;

    void describe(Fields& f) override;
    // Back at the origin, with any pending re-close dropped.
    void ResetStatus() override;
};
