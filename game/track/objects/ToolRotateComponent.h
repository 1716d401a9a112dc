#pragma once
// A pick-up on the track (magnet, double score); it spins about y.
#include "engine/scene/Ref.h"

class ToolRotateComponent : public Component {
    GLOMER_COMPONENT(ToolRotateComponent)
public:
    static constexpr float ROTATE_SPEED = 4;  // degrees per frame

    void update() override;
};
