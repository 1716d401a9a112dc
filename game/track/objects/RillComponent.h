#pragma once
// A humped bridge over a creek ("xiaoHeCol" on the water road): lifts the
// ball over an arch 1.8 high along its 3.4 units.
#include <array>

#include "engine/scene/Ref.h"

class RillComponent : public Component {
    GLOMER_COMPONENT(RillComponent)
public:
    static constexpr float MAX_HEIGHT = 1.8f;
    static constexpr float LENGTH = 3.4f;

    float l = LENGTH;
    bool isStartCheck = false;
    Ref<Node> targetTf;
    Ref<Node> selfTf;
    bool canCheck = false;
    std::array<float, 11> heights{0.f,  0.23f, 0.5f,  0.75f, 0.85f, 0.95f,
                                  1.0f, 0.85f, 0.62f, 0.3f,  0.f};

    void init() { l = LENGTH; }
    void reset(Node* _targetTf);
};
