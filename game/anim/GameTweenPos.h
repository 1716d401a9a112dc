#pragma once
// A position tween whose clock runs at the game's speed factor
// (GameMgr::GAME_UPDATE_RATE), so that moving track pieces slow down with the
// ball's slow motion. Obtained with node.getOrAddComponent<GameTweenPos>() and
// started like any position tween.
#include "game/anim/ZelTweenPos.h"

class GameTweenPos : public ZelTweenPos {
    GLOMER_COMPONENT(GameTweenPos)
public:
    static float rate();
    void update() override;
};
