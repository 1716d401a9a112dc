/*
 * Compares the ball node's world height with a limit and reports the death to the actor.
 */
#include "game/ball/YAxieChecker.h"

#include "engine/scene/ComponentRegistry.h"
#include "game/ball/Actor.h"

GLOMER_REGISTER_COMPONENT(YAxieChecker)

YAxieChecker::YAxieChecker() {
    checkTime = 4;
}

void YAxieChecker::describe(Fields& f) {
    UpdateChecker::describe(f);
    f.field("DeadY", DeadY);
}

void YAxieChecker::attach(Actor* _actor) {
    actor = _actor;
    selfTf = &node();
}

void YAxieChecker::doUpdate() {
    Node* self = selfTf.get();
    if (!actor || !self) return;
    // With DeadY at 2, a height of -1.9 lives on and -2.0 dies.
    if (self->position().y <= -DeadY) actor->beDead(false);
}
