#pragma once
// Where the ball gets its parts: its animations, its effects and its
// collection of stuck blocks. Each maker may be replaced (tests hold an
// animation open with one); an unset maker gives the ball's own animations and
// effect follower, and the track objects' collection of blocks.
#include <functional>
#include <memory>

#include "game/ball/IActorAni.h"
#include "game/ball/IActorBeCollideAni.h"
#include "game/ball/ICoinCollecter.h"
#include "game/ball/IEffectFollower.h"

class ActorParts {
public:
    static inline std::function<std::unique_ptr<IActorAni>(IActorAni::Kind)> makeAni;
    static inline std::function<std::unique_ptr<IActorBeCollideAni>()> makeBeCollideAni;
    // The follower lives on `lockGo` (a node the ball made for it) or wherever its maker keeps it.
    static inline std::function<IEffectFollower*(Node& lockGo)> makeEffFollower;
    static inline std::function<std::unique_ptr<ICoinCollecter>()> makeCoinCollecter;

    static std::unique_ptr<IActorAni> ani(IActorAni::Kind kind);
    static std::unique_ptr<IActorBeCollideAni> beCollideAni();
    static IEffectFollower* effFollower(Node& lockGo);
    static std::unique_ptr<ICoinCollecter> coinCollecter();
};
