#pragma once
// Turns a piece to face the track by the side it stands on: lrot left of
// x = 0, rrot right of it (world x, or local x when isGlobelPos is off).
#include <glm/vec3.hpp>

#include "engine/scene/Ref.h"

class LRRotationComponent : public Component {
    GLOMER_COMPONENT(LRRotationComponent)
public:
    glm::vec3 lrot{0.f};
    glm::vec3 rrot{0.f};
    bool isGlobelPos = true;

    void describe(Fields& f) override;
    void onEnable() override;
};
