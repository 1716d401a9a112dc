#include "game/ball/ActorParts.h"

#include "game/track/objects/CoinCollectMechine.h"

namespace {

// Ends in the call that starts it, with the events in their order.
class InstantAni : public IActorAni {
public:
    void attach(Node*, Node*, Node*) override {}
    void play() override {
        if (OnStartEvent) OnStartEvent();
        if (OnPlayEffEvent) OnPlayEffEvent();
        if (OnEndEvent) OnEndEvent();
    }
    bool isPlaying() const override { return false; }
};

class NoBeCollideAni : public IActorBeCollideAni {
public:
    void attach(Node*, Node*) override {}
    void play(float, float, float) override {}
    void reset(bool) override {}
    bool isPlaying() const override { return false; }
};

class NoEffects : public IEffectFollower {
public:
    void attach(Node*) override {}
    void init(Node*) override {}
    void excuteLock() override {}
    void reset() override {}
    void showBiggerEff(bool) override {}
    void showAddSpEff(bool) override {}
    void showGetItem() override {}
    void showGetMagnet() override {}
    void hideGetMagnet() override {}
    void showMaxEff() override {}
    void hideMaxEff() override {}
    void showDead() override {}
};

}  // namespace

std::unique_ptr<IActorAni> ActorParts::ani(IActorAni::Kind kind) {
    if (makeAni) {
        if (auto a = makeAni(kind)) return a;
    }
    return std::make_unique<InstantAni>();
}

std::unique_ptr<IActorBeCollideAni> ActorParts::beCollideAni() {
    if (makeBeCollideAni) {
        if (auto a = makeBeCollideAni()) return a;
    }
    return std::make_unique<NoBeCollideAni>();
}

IEffectFollower* ActorParts::effFollower(Node& lockGo) {
    if (makeEffFollower) {
        if (IEffectFollower* f = makeEffFollower(lockGo)) return f;
    }
    static NoEffects none;  // stateless
    return &none;
}

std::unique_ptr<ICoinCollecter> ActorParts::coinCollecter() {
    if (makeCoinCollecter) {
        if (auto c = makeCoinCollecter()) return c;
    }
    return std::make_unique<CoinCollectMechine>();
}
