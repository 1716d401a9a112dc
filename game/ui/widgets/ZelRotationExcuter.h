#pragma once
// Turns its node at a constant rate: `rotate` Euler degrees per frame, in the
// node's own space, while playing.
#include <glm/vec3.hpp>

#include "engine/scene/Component.h"

class ZelRotationExcuter : public Component {
    GLOMER_COMPONENT(ZelRotationExcuter)
public:
    glm::vec3 rotate{0.f, 0.f, 1.f};
    bool autoPlay = true;
    bool isPlaying = false;

    void describe(Fields& f) override;
    void awake() override;
    void update() override;

    void Play() { isPlaying = true; }
    void Stop() { isPlaying = false; }
};
