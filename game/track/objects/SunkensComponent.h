#pragma once
// A piece that sinks out and comes back (the sinking platform, falling
// pieces): a move starter that is dangerous while it moves out.
#include "game/track/objects/MoveStarterComponent.h"

class SunkensComponent : public MoveStarterComponent {
    GLOMER_COMPONENT(SunkensComponent)
public:
    float stopTime = 0;
    bool isLoop = false;
    bool isUnStartHide = false;
    bool needReset = true;
    bool isDown = false;

    void describe(Fields& f) override;
    // At the origin, pending calls dropped, hidden until started when so set.
    void ResetStatus() override;
};
