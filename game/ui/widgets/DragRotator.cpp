/*
 * Adds to the target's angles, from drag movements while a drag is on and at a fixed rate
 * otherwise. The flag isDown, set by the drag callbacks, keeps update from adding its own turn.
 */
#include "game/ui/widgets/DragRotator.h"

#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Node.h"

GLOMER_REGISTER_COMPONENT(DragRotator)

void DragRotator::describe(Fields& f) {
    f.field("dragger", dragger);
    f.field("Xspeed", Xspeed);
    f.field("Yspeed", Yspeed);
    f.field("selfRotSpeedX", selfRotSpeedX);
    f.field("selfRotSpeedY", selfRotSpeedY);
    f.field("target", target);
}

void DragRotator::awake() {
    if (!target) target = &node();
    if (!dragger) dragger = node().getOrAddComponent<DragElement>();
    DragElement* d = dragger.get();
    d->OnDragEvent = [this](glm::vec2, glm::vec2 movement) {
        // Set by the first movement, not by the press, so the target still spins under a resting
        // finger.
        isDown = true;
        if (Node* t = target.get())
            t->setLocalEulerAngles(t->localEulerAngles() +
                                   glm::vec3(movement.y * Yspeed, movement.x * Xspeed, 0.f));
    };
    d->OnDragEndEvent = [this](glm::vec2) { isDown = false; };
}

void DragRotator::update() {
    if (isDown) return;
    // The step is added per update and is not scaled by time.
    if (Node* t = target.get())
        t->setLocalEulerAngles(t->localEulerAngles() +
                               glm::vec3(selfRotSpeedX, selfRotSpeedY, 0.f));
}
