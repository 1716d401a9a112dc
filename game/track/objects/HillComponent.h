#pragma once
// A hill: stops the ball unless it passes beside it (the ball controller's
// hill rule decides what stopping costs). Two sizes (HillType 1, 2).
#include <cstdint>

#include "game/track/objects/TerrainComponent.h"

class HillComponent : public TerrainComponent {
    GLOMER_COMPONENT(HillComponent)
public:
    // A type without dimensions logs and keeps the previous ones.
    void init(int32_t type);
    void reset(Node* _targetTf, int32_t type);
    void update() override;
};
