#pragma once
// A ramp: lifts the ball 0.72 over its 1.8 units of length. A ball that
// reaches it beside its edge is held beside it; a ball that steers off its
// side falls.
#include "game/track/objects/TerrainComponent.h"

class RampComponent : public TerrainComponent {
    GLOMER_COMPONENT(RampComponent)
public:
    void init();
    void reset(Node* _targetTf);
    void update() override;
    // The ball is about to leave the ramp's visible end (or has steered off its side).
    void displayLeaveRamp();
};
