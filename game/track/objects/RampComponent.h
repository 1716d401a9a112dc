#pragma once
// A ramp: lifts the ball 0.72 over its 1.8 units of length.
#include "game/track/objects/TerrainComponent.h"

class RampComponent : public TerrainComponent {
    GLOMER_COMPONENT(RampComponent)
public:
    void init();
    void reset(Node* _targetTf);
};
