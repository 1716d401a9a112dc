#pragma once
// Keeps the camera rig where it stood at the start. The world moves past the
// ball, so the camera never follows anything; each new run only puts the rig
// back at the place recorded at its first lock.
#include <glm/vec3.hpp>

#include "engine/scene/Component.h"

class Node;

class CameraFollower : public Component {
    GLOMER_COMPONENT(CameraFollower)
public:
    glm::vec3 Origin{0.0f};
    bool isInit = false;

    void describe(Fields& f) override;

    // First call: records the rig's world position as Origin. Every call: puts
    // the rig back at Origin. `go` is the node the rig is locked on (the scene
    // root); the rig does not depend on where it is.
    void Lock(Node* go);
};
