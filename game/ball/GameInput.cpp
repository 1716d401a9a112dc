#include "game/ball/GameInput.h"

#include <cmath>

#include "game/frame/EventBroader.h"

void GameInput::mouseDown(float x, float) {
    isDown = true;
    prevX = x;
}

void GameInput::mouseMove(float x, float) {
    if (!isDown) return;
    const float d = x - prevX;
    // prevX stays on a small move, so slow movements add up until they count.
    if (std::fabs(d) <= MOVE_DIS) return;
    EventBroader::inst().BroadEvent(ON_X_CHANGE, 2.f * d);
    prevX = x;
}

void GameInput::mouseUp() {
    isDown = false;
}

void GameInput::reset() {
    isDown = false;
}
