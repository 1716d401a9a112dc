#pragma once
// A slider: a rail that carries the ball over a low arch. A ball that meets
// it squarely rides it (a very big one pays for it in blocks first); a ball
// that overlaps a rail edge at its start hits the rail; a ball beside it is
// held beside it.
#include <array>
#include <cstdint>

#include "game/track/objects/TerrainComponent.h"

class SliderComponent : public TerrainComponent {
    GLOMER_COMPONENT(SliderComponent)
public:
    static constexpr float CollideSize = 1.9f;
    static constexpr float MAX_HEIGHT = 0.65f;
    static constexpr std::array<float, 11> hs{0.f,  0.3f, 0.5f, 0.7f, 0.9f, 1.0f,
                                              0.9f, 0.7f, 0.5f, 0.3f, 0.f};

    float wSideL = 0.1f;
    float wSideR = 0.1f;
    std::array<float, 11> heights = hs;
    bool isCrashed = false;

    // A type without dimensions logs and keeps the previous ones.
    void init(int32_t type);
    void reset(Node* _targetTf, int32_t type);
    void update() override;
};
