#include "game/ball/ActorStartAni.h"

#include "engine/scene/Node.h"
#include "game/device/SoundManager.h"
#include "game/track/GameSceneMgr.h"

ActorAniBase::Clock ActorStartAni::clock_("ActionStartAniTool");

void ActorStartAni::play() {
    beginPlay();
    // The bounces are heard a little after the landings that the heights show.
    ht1 = 6.2f / 13.f;
    ht2 = 11.2f / 13.f;
    p = 0;
    // The landing of a drop-in that starts over is not seen: the first one plays behind the
    // loading screen and starts again as it closes, and its smoke must not stand on the road
    // of the home screen before the ball has come down.
    if (GameSceneMgr::exists()) GameSceneMgr::inst().stopEnterScene();
    isPlayEff = false;
    if (Node* ball = transform.get()) {
        ball->setLocalPosition(restPos + glm::vec3(0.f, static_cast<float>(MAX_HEIGHT), 0.f));
        ball->setEulerAngles({0.f, 0.f, 0.f});
    }
    if (Node* actor = actorTf.get()) actor->setEulerAngles({0.f, 0.f, 0.f});
    startClock(ANI_TIME);
}

void ActorStartAni::sample() {
    const float h = getProgress(heights, p);
    if (ht1 > 0 && p > ht1) {
        SoundManager::inst().PlaySe(hit1);
        ht1 = -1;
    } else if (ht2 > 0 && p > ht2) {
        SoundManager::inst().PlaySe(hit2);
        ht2 = -1;
    }
    pose(h * static_cast<float>(MAX_HEIGHT), getProgress(scaleXZ, p), getProgress(scaleY, p));
    if (!isPlayEff && h <= 0.1f) {
        isPlayEff = true;
        if (GameSceneMgr::exists()) GameSceneMgr::inst().playEnterScene({0.f, 0.f, 0.f});
    }
}

void ActorStartAni::onClockEnd() {
    endPlay();
}
