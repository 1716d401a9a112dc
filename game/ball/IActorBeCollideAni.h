#pragma once
// What the ball asks of its hit slow-motion (the game runs slower for a moment
// after a hit; ActorBeCollideAni).
#include <cstdint>

class Node;

class IActorBeCollideAni {
public:
    virtual ~IActorBeCollideAni() = default;
    virtual void attach(Node* ballGo, Node* collidePointEff) = 0;
    // At the contact point (x, y, z).
    virtual void play(float x, float y, float z) = 0;
    // Ends it at once; with isClearTimer its pending end is dropped too.
    virtual void reset(bool isClearTimer) = 0;
    virtual bool isPlaying() const = 0;

    float LOW_SPEED = 0.5f;
    int32_t duration = 300;  // ms
};
