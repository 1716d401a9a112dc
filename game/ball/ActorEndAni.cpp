/*
 * Plays the finish in two runs of one shared clock, with isJumping telling sample and onClockEnd
 * which run is on. The first end of the clock starts the squash, and the second ends the
 * animation.
 */
#include "game/ball/ActorEndAni.h"

#include "engine/scene/Node.h"

ActorAniBase::Clock ActorEndAni::clock_("ActionEndAniTool");

void ActorEndAni::play() {
    beginPlay();
    p = 0;
    isPlayEff = false;
    isJumping = true;
    if (Node* ball = transform.get()) {
        ball->setLocalPosition(restPos);
        ball->setEulerAngles({0.f, 0.f, 0.f});
    }
    if (Node* actor = actorTf.get()) actor->setEulerAngles({0.f, 0.f, 0.f});
    startClock(ANI_TIME);
}

void ActorEndAni::sample() {
    if (isJumping) {
        pose(getProgress(heights, p) * MAX_HEIGHT, getProgress(scaleXZ, p), getProgress(scaleY, p));
        return;
    }
    const float s = getProgress(scaleN, p);
    // The scale falls from 0.9 to 0.8 in the second quarter, so it passes 0.85 at p = 0.375, 150
    // ms into the squash.
    if (!isPlayEff && s < 0.85f) {
        isPlayEff = true;
        if (OnPlayEffEvent) OnPlayEffEvent();
    }
    pose(0.f, s, s);
}

void ActorEndAni::onClockEnd() {
    if (isJumping) {
        if (OnEndJumpEvent) OnEndJumpEvent();
        isJumping = false;
        // The same clock again for the squash; the frame loop goes on.
        startClock(ANI_N_TIME, false);
        return;
    }
    endPlay();
}
