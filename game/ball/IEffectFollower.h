#pragma once
// What the ball asks of the effects that follow it without rolling (growth,
// speed-up, pick-ups, magnet, death smoke, maximum size; EffectFollower).
class Node;

class IEffectFollower {
public:
    virtual ~IEffectFollower() = default;
    // Follows the visible ball; finds the effects under `effParent`.
    virtual void attach(Node* follower) = 0;
    virtual void init(Node* effParent) = 0;
    // Moves the effects to the ball now.
    virtual void excuteLock() = 0;
    // Takes every effect off.
    virtual void reset() = 0;
    virtual void showBiggerEff(bool flag) = 0;
    virtual void showAddSpEff(bool flag) = 0;
    virtual void showGetItem() = 0;
    virtual void showGetMagnet() = 0;
    virtual void hideGetMagnet() = 0;
    virtual void showMaxEff() = 0;
    virtual void hideMaxEff() = 0;
    // Everything off, then the death smoke.
    virtual void showDead() = 0;
};
