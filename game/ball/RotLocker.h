#pragma once
// Holds its node's orientation while the parent rolls: every frame, after the
// frame's updates, the node's Euler angles are set to `rotation` (degrees),
// in world space when `space` is 0 and in local space otherwise.
#include <glm/vec3.hpp>

#include "engine/scene/Component.h"

class RotLocker : public Component {
    GLOMER_COMPONENT(RotLocker)
public:
    int32_t space = 0;
    glm::vec3 rotation{0.f};

    void describe(Fields& f) override;
    void lateUpdate() override;
};
