#pragma once
// A piece that flies away when a big ball hits it (set up on the template):
// an arc 10 units high to a target beside and ahead of it, tumbling when asked,
// and it is hidden where it lands. The hazard it belongs to puts it back at
// the next placement.
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/scene/Ref.h"

class BeCrashFlyComponent : public Component {
    GLOMER_COMPONENT(BeCrashFlyComponent)
public:
    float duration = 1;
    bool hasRotation = false;
    // It has flown since its last reset (restPos, restRot hold where it stood).
    bool hasFlown = false;
    glm::vec3 restPos{0.f};
    glm::quat restRot{1.f, 0.f, 0.f, 0.f};

    void describe(Fields& f) override;

    // Flies in an arc 10 units high to `targetPos` (local) and is hidden where it lands.
    void BeFly(const glm::vec3& targetPos, bool _hasRotation);
    // Back where it stood before it flew, shown, with its flight stopped.
    void ResetStatus();
};
