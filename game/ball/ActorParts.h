#pragma once
// Where the ball gets the parts that other subsystems provide: its
// animations, its effects and its collection of stuck blocks. Each maker may
// be replaced by the subsystem that owns the part; an unset maker gives a
// stand-in that does nothing (its animations end as soon as they start, so
// the ball can always move and every end event still comes), except for the
// blocks, whose collection is the real one of the track objects.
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
