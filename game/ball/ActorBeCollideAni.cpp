/*
 * Slows the whole game by lowering the global update rate after a hit, and sets it back to 1 when
 * a one-shot timer runs out. Each write of the rate is followed by a broadcast, so that listeners
 * can pick up the new value.
 */
#include "game/ball/ActorBeCollideAni.h"

#include "engine/scene/Node.h"
#include "game/anim/Laya.h"
#include "game/frame/EventBroader.h"
#include "game/frame/GameMgr.h"

ActorBeCollideAni::~ActorBeCollideAni() {
    if (Laya::hasTimer()) Laya::timer().clearAll(this);
}

void ActorBeCollideAni::attach(Node* ballGo, Node* _collidePointEff) {
    transform = ballGo;
    collidePointEff = _collidePointEff;
    // Ready ahead for the first hit: the timer, and the rate's broadcast count.
    if (Laya::hasTimer()) Laya::timer().prepare(this);
    EventBroader::inst().Expect(GameMgr::OnGameUpdateRateChange);
}

void ActorBeCollideAni::play(float x, float y, float z) {
    _isPlaying = true;
    // The pending end of an earlier hit is dropped first; left in place, it would restore full
    // speed before this hit's own duration is over.
    Laya::timer().clearAll(this);
    GameMgr::GAME_UPDATE_RATE = LOW_SPEED;
    EventBroader::inst().BroadEvent(GameMgr::OnGameUpdateRateChange);
    Laya::timer().once(duration, this, LayaTimer::Action(this, &ActorBeCollideAni::onTimeUp));
    if (Node* eff = collidePointEff.get()) {
        eff->setPosition({x, y, z});
        eff->setActive(true);
    }
}

void ActorBeCollideAni::onTimeUp() {
    reset(false);
    if (OnEndEvent) OnEndEvent();
}

void ActorBeCollideAni::reset(bool isClearTimer) {
    if (isClearTimer && Laya::hasTimer()) Laya::timer().clearAll(this);
    _isPlaying = false;
    // Full speed is set and broadcast even if no slow-motion was running.
    GameMgr::GAME_UPDATE_RATE = 1.0f;
    if (EventBroader::exists()) EventBroader::inst().BroadEvent(GameMgr::OnGameUpdateRateChange);
    if (Node* eff = collidePointEff.get()) eff->setActive(false);
}
