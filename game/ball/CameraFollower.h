#pragma once
// On the camera rig: the camera stands still while the world moves, so each
// run only puts the rig back at the place recorded at its first lock.
#include <glm/vec3.hpp>

#include "engine/scene/Ref.h"

class CameraFollower : public Component {
    GLOMER_COMPONENT(CameraFollower)
  public:
    glm::vec3 Origin{0.f};
    bool isInit = false;

    // `go` is the world the rig watches; the rig itself does not move with it.
    void Lock(Node* go);
};
