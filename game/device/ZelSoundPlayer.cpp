/*
 * Turns sound numbers into asset names: 3 becomes "sounds/3" as an effect, "sounds/bgm3" as music.
 */
#include "game/device/ZelSoundPlayer.h"

#include <string>

#include "game/device/SoundManager.h"

ClipPtr ZelSoundPlayer::GetSound(int32_t id) {
    return SoundManager::LoadClip("sounds/" + std::to_string(id));
}

ClipPtr ZelSoundPlayer::GetBGM(int32_t id) {
    return SoundManager::LoadClip("sounds/bgm" + std::to_string(id));
}
