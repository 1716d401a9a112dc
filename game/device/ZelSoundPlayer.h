#pragma once
// The default sound player: music n is "sounds/bgm<n>", effect n is "sounds/<n>".
#include "game/device/ISoundPlayer.h"

class ZelSoundPlayer : public ISoundPlayer {
public:
    ClipPtr GetSound(int32_t id) override;
    ClipPtr GetBGM(int32_t id) override;
    bool IsCannotDelaySe(int32_t) override { return false; }
};
