/*
 * Keeps the ball's size, speed and block count for a run and broadcasts changes of size and speed.
 * Collected blocks and hits both work on coinCount and nextBiggerCount, and their size changes go
 * through setBallSize, which stores the value before it is announced. The difficulty event raises
 * the speed without touching the base speed. reset must come before the first block, because
 * nextBiggerCount starts at 0.
 */
#include "game/ball/ActorData.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "game/anim/Laya.h"
#include "game/ball/SizeChangeData.h"
#include "game/ball/SpeedData.h"
#include "game/frame/EventBroader.h"
#include "game/track/LvlMgr.h"

void ActorData::RestoreTuning() {
    BALL_START_SIZE = 1.0f;
    BIGGER_COUNT = 300;
    BIGGER_SIZE = 1.2f;
    MAX_SIZE = 1.4f;
    MOVE_SPEED = 24;
}

ActorData::~ActorData() {
    // Only an object that went through init has a listener to remove, and the broadcaster may
    // already be gone at shutdown.
    if (isInit && EventBroader::exists()) {
        EventBroader::inst().RemoveEvent(LvlMgr::ON_HARD_CHANGE,
                                         EventBroader::Listener(this, &ActorData::onHardChange));
    }
}

void ActorData::init() {
    if (isInit) return;
    isInit = true;
    EventBroader::inst().AddEvent(LvlMgr::ON_HARD_CHANGE,
                                  EventBroader::Listener(this, &ActorData::onHardChange));
}

void ActorData::reset() {
    init();
    xMoveSpeed = 0;
    coinCount = 0;
    moveSpeed = MOVE_SPEED;
    ballSize = BALL_START_SIZE;
    ballColSize = BALL_START_COL_SIZE;
    nextBiggerCount = BIGGER_COUNT;
    setBallSize(ballSize, false, false);
    setBallSpeed(moveSpeed, false);
}

void ActorData::addCoin() {
    coinCount += 1;
    // Tested before the step, so the last step may pass MAX_SIZE.
    if (ballSize >= MAX_SIZE) return;
    // With BIGGER_COUNT 20 and BIGGER_SIZE 1.02, block 20 gives size 1.02 and block 40 gives
    // 1.0404, as each step multiplies the current size.
    if (coinCount >= static_cast<float>(nextBiggerCount)) {
        nextBiggerCount += BIGGER_COUNT;
        ballSize = ballSize * BIGGER_SIZE;
        setBallSize(ballSize, false, false);
    }
}

void ActorData::subSize() {
    if (ballSize <= BALL_START_SIZE) return;
    // From a start size of 1.0, a ball of 2.0 shrinks to about 1.54, while one of 1.2 would fall
    // to 0.92 and is held at 1.0.
    ballSize = std::max(ballSize * BE_COLLIDE_SUB_SIZE, BALL_START_SIZE);
    // The progress towards the next step is lost; the step itself stays.
    coinCount = static_cast<float>(nextBiggerCount - BIGGER_COUNT);
    setBallSize(ballSize, true, false);
}

void ActorData::setBallSize(float size, bool isSub, bool inclubeOrigin) {
    ballSize = size;
    if (inclubeOrigin) BALL_START_SIZE = size;
    const SizeChangeData scd{isSub, size};
    if (LayaSample::glEvent.events)
        LayaSample::glEvent.events(ON_SIZE_CHANGE, scd);
    else
        EventBroader::inst().BroadEvent(ON_SIZE_CHANGE, scd);
}

void ActorData::setBallSpeed(float speed, bool inclubeOrigin) {
    moveSpeed = speed;
    if (inclubeOrigin) MOVE_SPEED = speed;
    EventBroader::inst().BroadEvent(ON_SPEED_CHANGE, SpeedData{moveSpeed});
}

void ActorData::onHardChange(const std::any& payload) {
    const int32_t* hard = std::any_cast<int32_t>(&payload);
    if (!hard) {
        Log::error("ball: {} without its difficulty; ignored", LvlMgr::ON_HARD_CHANGE);
        return;
    }
    // Counted from the base, so repeated changes do not add up: with a base of 24, difficulty 1
    // gives 24 and difficulty 3 gives 36.
    moveSpeed = MOVE_SPEED + HARD_SPEED_ADD * static_cast<float>(*hard - 1);
    setBallSpeed(moveSpeed, false);
}
