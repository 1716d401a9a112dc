#pragma once
// Clips the drawing and the pointer hits of everything below this node to its
// rectangle (the bounding box in the window when the node is rotated).
// Scroll views put one on their viewport.
#include "engine/scene/Component.h"

class RectMask2D : public Component {
    GLOMER_COMPONENT(RectMask2D)
public:
    void onEnable() override;
    void onDisable() override;
};
