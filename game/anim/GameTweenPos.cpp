/*
 * Advances the position tween on each update by the frame time multiplied by the game's speed
 * factor.
 */
#include "game/anim/GameTweenPos.h"

#include "engine/core/Time.h"
#include "engine/scene/ComponentRegistry.h"
#include "game/frame/GameMgr.h"

GLOMER_REGISTER_COMPONENT(GameTweenPos)

float GameTweenPos::rate() {
    return GameMgr::GAME_UPDATE_RATE;
}

void GameTweenPos::update() {
    TweenUpdate(Time::deltaTime() * rate());
}
