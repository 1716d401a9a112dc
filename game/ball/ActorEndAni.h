#pragma once
// The finish at the end point: a hop, then a squash in which the stuck blocks
// burst once (OnPlayEffEvent); OnEndEvent when the squash is over.
#include <array>
#include <cstdint>
#include <functional>

#include "game/ball/ActorAniBase.h"

class ActorEndAni : public ActorAniBase {
public:
    ActorEndAni() : ActorAniBase(clock_) {}

    static constexpr float MAX_HEIGHT = 1.5f;
    static constexpr int32_t ANI_TIME = 800;    // ms, the hop
    static constexpr int32_t ANI_N_TIME = 400;  // ms, the squash
    static constexpr std::array<float, 14> heights{0.0f,  0.1f, 0.3f,  0.6f, 0.8f,  0.7f, 0.5f,
                                                   0.15f, 0.0f, 0.12f, 0.3f, 0.12f, 0.0f, 0.0f};
    static constexpr std::array<float, 14> scaleY{0.8f, 1.2f, 1.08f, 1.0f, 1.0f, 1.0f,  1.0f,
                                                  1.0f, 1.0f, 1.0f,  1.0f, 1.0f, 0.85f, 1.0f};
    static constexpr std::array<float, 14> scaleXZ{1.15f, 0.9f, 0.95f, 1.0f, 1.0f, 1.0f, 1.0f,
                                                   1.0f,  1.0f, 1.0f,  1.0f, 1.0f, 1.1f, 1.0f};
    static constexpr std::array<float, 5> scaleN{1.0f, 0.9f, 0.8f, 0.85f, 1.0f};

    // Between the hop and the squash (the game sets none).
    std::function<void()> OnEndJumpEvent;
    bool isJumping = false;
    bool isPlayEff = false;

    void play() override;

    static Clock clock_;

protected:
    void sample() override;
    void onClockEnd() override;
};
