#pragma once
// Kills the ball once it has sunk too deep (checked every fourth frame while open).
#include "game/frame/UpdateChecker.h"

class Actor;

class YAxieChecker : public UpdateChecker {
    GLOMER_COMPONENT(YAxieChecker)
public:
    YAxieChecker();

    Actor* actor = nullptr;
    float DeadY = 2.0f;  // depth below 0 at which the ball dies

    void describe(Fields& f) override;
    void awake() override { selfTf = &node(); }

    void attach(Actor* _actor);
    void doUpdate() override;
};
