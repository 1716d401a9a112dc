#include "game/anim/GameTweenPos.h"

#include "engine/core/Time.h"
#include "engine/scene/ComponentRegistry.h"

GLOMER_REGISTER_COMPONENT(GameTweenPos)

void GameTweenPos::update() {
    TweenUpdate(Time::deltaTime() * rate());
}
