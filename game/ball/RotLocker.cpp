/*
 * Sets the angles in lateUpdate, so they replace any rotation the node got during the same frame's
 * updates.
 */
#include "game/ball/RotLocker.h"

#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Node.h"

GLOMER_REGISTER_COMPONENT(RotLocker)

void RotLocker::describe(Fields& f) {
    f.field("space", space);
    f.field("rotation", rotation);
}

void RotLocker::lateUpdate() {
    if (space == 0)
        node().setEulerAngles(rotation);
    else
        node().setLocalEulerAngles(rotation);
}
