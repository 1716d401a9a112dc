#pragma once
// The magnet: while open, every fifth frame, it asks the free coin blocks
// within ABSORB_DIS along the track (sideways and height do not count) to fly
// to the ball.
#include <vector>

#include "engine/scene/Ref.h"
#include "game/frame/UpdateChecker.h"

class CoinComponent;

class AbsorbComponent : public UpdateChecker {
    GLOMER_COMPONENT(AbsorbComponent)
public:
    static constexpr int32_t ABSORB_DIS = 8;

    AbsorbComponent();

    // The scene manager's list of every coin block placed.
    const std::vector<Ref<CoinComponent>>* coinCs = nullptr;

    void reset();
    void doUpdate() override;
};
