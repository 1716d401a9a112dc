#pragma once
// A humped bridge over a creek ("xiaoHeCol" on the water road): lifts the
// ball over an arch 1.8 high along its 3.4 units. It sets the world's height
// after the frame's movement, so that it alone decides the height while the
// ball is on the bridge.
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
    void lateUpdate() override;
    // The arch's height at `progress` (0..1 along the bridge).
    float getHeight(float progress) const;
    void enter();
    void leave();

private:
    bool reportedNoBall_ = false;
};
