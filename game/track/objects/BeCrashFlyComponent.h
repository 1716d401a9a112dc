#pragma once
// A piece that flies away when a big ball hits it (set up on the template).
#include <glm/vec3.hpp>

#include "engine/scene/Ref.h"

class BeCrashFlyComponent : public Component {
    GLOMER_COMPONENT(BeCrashFlyComponent)
public:
    float duration = 1;
    bool hasRotation = false;

    void describe(Fields& f) override;

    // Flies in an arc 10 units high to `targetPos` (local) and is hidden where it lands.
    void BeFly(const glm::vec3& targetPos, bool _hasRotation);
};
