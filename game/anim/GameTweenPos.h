#pragma once
// A position tween whose clock runs at the game's speed factor, so that moving
// track pieces slow down with the ball's slow motion. Obtained with
// node.getOrAddComponent<GameTweenPos>() and started like any position tween.
#include "game/anim/ZelTweenPos.h"

class GameTweenPos : public ZelTweenPos {
    GLOMER_COMPONENT(GameTweenPos)
public:
    // The game's speed factor (1 in normal play). The game manager points this
    // at its own rate; until then the factor is 1.
    static inline const float* rateSource = nullptr;
    static float rate() { return rateSource ? *rateSource : 1.f; }

    void update() override;
};
