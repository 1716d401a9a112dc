/*
 * Presses the ball flat by sampling its scale tables over one run of the clock, then ends through
 * endPlay.
 */
#include "game/ball/ActorFlaserAni.h"

#include "engine/scene/Node.h"
#include "game/device/SoundManager.h"
#include "game/device/SoundType.h"

ActorAniBase::Clock ActorFlaserAni::clock_("ActionFlaserAniTool");

void ActorFlaserAni::play() {
    beginPlay();
    SoundManager::inst().PlaySe(SoundType::Flaser);
    if (OnStartEvent) OnStartEvent();
    if (Node* ball = transform.get()) ball->setLocalRotation({1.f, 0.f, 0.f, 0.f});
    p = 0;
    startClock(duration);
}

void ActorFlaserAni::sample() {
    // At p = 0.125, 100 ms in, the vertical scale is 0.6, halfway from 1.0 to 0.2.
    pose(0.f, getProgress(scaleXZ, p), getProgress(scaleY, p));
}

void ActorFlaserAni::onClockEnd() {
    endPlay();
}
