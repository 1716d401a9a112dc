#pragma once
// The drop-in at the start of a run: the ball falls from ten units, lands,
// bounces once and settles, squashed on each landing and stretched on the
// rebound, with a sound for each bounce and the landing effect once.
#include <array>
#include <cstdint>

#include "game/ball/ActorAniBase.h"

class ActorStartAni : public ActorAniBase {
public:
    ActorStartAni() : ActorAniBase(clock_) {}

    static constexpr int32_t MAX_HEIGHT = 5;
    static constexpr int32_t ANI_TIME = 1200;  // ms
    static constexpr const char* hit1 = "se/hit2";
    static constexpr const char* hit2 = "se/hit3";
    static constexpr std::array<float, 13> heights{2.0f, 1.8f,  1.5f, 1.0f,  0.7f, 0.3f, 0.0f,
                                                   0.0f, 0.13f, 0.3f, 0.12f, 0.0f, 0.0f};
    static constexpr std::array<float, 13> scaleY{1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f,
                                                  0.8f, 1.3f, 1.3f, 1.3f, 1.3f, 1.0f};
    static constexpr std::array<float, 13> scaleXZ{1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f,
                                                   1.2f, 0.8f, 0.8f, 0.7f, 0.6f, 1.0f};

    float ht1 = -1, ht2 = -1;  // progress of each bounce sound; -1 once played
    bool isPlayEff = false;

    void play() override;

    static Clock clock_;

protected:
    void sample() override;
    void onClockEnd() override;
};
