#include "game/ball/CameraFollower.h"

#include "engine/scene/ComponentRegistry.h"

GLOMER_REGISTER_COMPONENT(CameraFollower)

void CameraFollower::Lock(Node*) {
    if (!isInit) {
        Origin = node().position();
        isInit = true;
    }
    node().setPosition(Origin);
}
