#pragma once
// The flattening under a boulder: the stuck blocks burst (OnStartEvent), the
// ball is pressed flat onto the road within the first quarter, and at the end
// it dies (OnEndEvent).
#include <array>
#include <cstdint>

#include "game/ball/ActorAniBase.h"

class ActorFlaserAni : public ActorAniBase {
public:
    ActorFlaserAni() : ActorAniBase(clock_) {}

    int32_t duration = 800;  // ms
    // The press is the vertical scale: the centre goes down with it, so the
    // pressed ball lies flat on the road (its centre at a fifth of its rest
    // height) instead of sinking through it.
    static constexpr std::array<float, 5> scaleY{1.0f, 0.2f, 0.2f, 0.2f, 0.2f};
    static constexpr std::array<float, 5> scaleXZ{1.0f, 1.0f, 1.0f, 1.0f, 1.0f};

    void play() override;

    static Clock clock_;

protected:
    void sample() override;
    void onClockEnd() override;
};
