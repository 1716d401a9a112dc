/*
 * Hands out the ball's parts, asking a replacement maker first and building the standard part when
 * there is none. Callers therefore get a part whether or not a maker is set.
 */
#include "game/ball/ActorParts.h"

#include "engine/scene/Node.h"
#include "game/ball/ActorBeCollideAni.h"
#include "game/ball/ActorEndAni.h"
#include "game/ball/ActorFlaserAni.h"
#include "game/ball/ActorStartAni.h"
#include "game/ball/EffectFollower.h"
#include "game/track/objects/CoinCollectMechine.h"

std::unique_ptr<IActorAni> ActorParts::ani(IActorAni::Kind kind) {
    if (makeAni) {
        // A maker may return null for the kinds it does not replace; those fall through to the
        // standard animations.
        if (auto a = makeAni(kind)) return a;
    }
    switch (kind) {
        case IActorAni::Kind::Start:
            return std::make_unique<ActorStartAni>();
        case IActorAni::Kind::End:
            return std::make_unique<ActorEndAni>();
        case IActorAni::Kind::Flaser:
            // Leaves the switch for the return below it, which also serves any value outside the
            // listed kinds.
            break;
    }
    return std::make_unique<ActorFlaserAni>();
}

std::unique_ptr<IActorBeCollideAni> ActorParts::beCollideAni() {
    if (makeBeCollideAni) {
        if (auto a = makeBeCollideAni()) return a;
    }
    return std::make_unique<ActorBeCollideAni>();
}

IEffectFollower* ActorParts::effFollower(Node& lockGo) {
    if (makeEffFollower) {
        if (IEffectFollower* f = makeEffFollower(lockGo)) return f;
    }
    // A follower already on the node is used again instead of adding a second one.
    return lockGo.getOrAddComponent<EffectFollower>();
}

std::unique_ptr<ICoinCollecter> ActorParts::coinCollecter() {
    if (makeCoinCollecter) {
        if (auto c = makeCoinCollecter()) return c;
    }
    return std::make_unique<CoinCollectMechine>();
}
