#pragma once
// The hit slow-motion: the whole game runs at LOW_SPEED for `duration` ms of
// the shared timer after a hit; a second hit starts the time again.
#include <functional>

#include "engine/scene/Ref.h"
#include "game/ball/IActorBeCollideAni.h"

class ActorBeCollideAni : public IActorBeCollideAni {
public:
    ActorBeCollideAni() = default;
    ~ActorBeCollideAni() override;
    ActorBeCollideAni(const ActorBeCollideAni&) = delete;
    ActorBeCollideAni& operator=(const ActorBeCollideAni&) = delete;

    std::function<void()> OnEndEvent;  // the game sets none
    bool _isPlaying = false;
    Ref<Node> transform;        // the ball node
    Ref<Node> collidePointEff;  // shown at the contact point; the ball attaches none

    void attach(Node* ballGo, Node* _collidePointEff) override;
    void play(float x, float y, float z) override;
    void reset(bool isClearTimer) override;
    bool isPlaying() const override { return _isPlaying; }

private:
    void onTimeUp();
};
