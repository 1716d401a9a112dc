#pragma once
// What ramps, hills and sliders share: their footprint and whether the ball
// has reached them, passes beside them, or has left them behind.
#include "engine/scene/Ref.h"

class TerrainComponent : public Component {
public:
    float w = 0;
    float wHalf = 0;
    float l = 0;
    float h = 0;
    float dl = 0;
    bool isStartCheck = false;
    bool isInLeft = false;
    bool isInRight = false;
    Ref<Node> targetTf;
    Ref<Node> selfTf;
    bool canCheck = false;
    bool displayLeave = false;

protected:
    void setSize(float _w, float _h, float _l, float _dl);
    // Watching `target` afresh from the piece's start.
    void arm(Node* target);
};
