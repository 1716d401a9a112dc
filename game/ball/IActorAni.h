#pragma once
// What the ball asks of its drop-in, finish and flatten animations
// (ActorStartAni, ActorEndAni, ActorFlaserAni; ActorParts makes them).
#include <functional>

class Node;

class IActorAni {
public:
    enum class Kind { Start, End, Flaser };

    virtual ~IActorAni() = default;
    // The visible ball, the actor node and a shadow node (the ball passes none).
    virtual void attach(Node* ballGo, Node* actorGo, Node* shadowGo) = 0;
    // Starts from the top, also when it is already playing.
    virtual void play() = 0;
    virtual bool isPlaying() const = 0;

    std::function<void()> OnEndEvent;
    // Flatten: when it starts. Finish: once during the closing squash.
    std::function<void()> OnStartEvent;
    std::function<void()> OnPlayEffEvent;
};
