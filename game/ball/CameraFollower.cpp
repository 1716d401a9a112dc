/*
 * Holds the camera rig still: the first Lock records its world position, and each Lock sets it
 * back there.
 */
#include "game/ball/CameraFollower.h"

#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Node.h"

GLOMER_REGISTER_COMPONENT(CameraFollower)

void CameraFollower::describe(Fields& f) {
    f.field("Origin", Origin);
    f.field("isInit", isInit);
}

void CameraFollower::Lock(Node*) {
    if (!isInit) {
        Origin = node().position();
        isInit = true;
    }
    node().setPosition(Origin);
}
