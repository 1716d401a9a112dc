/*
 * Looks up the managers on each call and answers null or false while they do not exist.
 */
#include "game/track/objects/TrackBall.h"

#include "game/ball/Actor.h"
#include "game/frame/GameMgr.h"
#include "game/frame/GlomerEntry.h"
#include "game/track/GameSceneMgr.h"

Actor* TrackBall::actor() {
    if (!GameSceneMgr::exists()) return nullptr;
    static const TrackActor* seen = nullptr;
    static Actor* cached = nullptr;
    const TrackActor* now = GameSceneMgr::inst().actor.get();
    // The cast is repeated only when the pointer differs; a controller of another kind is
    // remembered as null, so it is not cast every frame either.
    if (now != seen) {
        seen = now;
        cached = dynamic_cast<Actor*>(const_cast<TrackActor*>(now));
    }
    return cached;
}

Node* TrackBall::scene() {
    return GameSceneMgr::exists() ? GameSceneMgr::inst().scene.get() : nullptr;
}

bool TrackBall::isPlay() {
    return GlomerEntry::gameMgr && GlomerEntry::gameMgr->isPlay;
}
