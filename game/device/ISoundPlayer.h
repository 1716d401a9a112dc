#pragma once
// Where the sound manager gets clips that are asked for by number.
#include <cstdint>

#include "engine/audio/AudioClip.h"

class ISoundPlayer {
public:
    virtual ~ISoundPlayer() = default;
    virtual ClipPtr GetSound(int32_t id) = 0;
    virtual ClipPtr GetBGM(int32_t id) = 0;
    virtual bool IsCannotDelaySe(int32_t id) = 0;
};
