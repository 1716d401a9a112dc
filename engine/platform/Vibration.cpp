#include "engine/platform/Vibration.h"

#include <SDL.h>

#include <algorithm>

#include "engine/core/Log.h"

namespace {

SDL_Haptic* haptic = nullptr;
bool subsystemUp = false;

}  // namespace

void Vibration::init(bool headless) {
    shutdown();
    if (headless) return;
    if (SDL_InitSubSystem(SDL_INIT_HAPTIC) != 0) {
        Log::debug("vibration: no haptics ({}), vibrations are logged", SDL_GetError());
        return;
    }
    subsystemUp = true;
    for (int i = 0; i < SDL_NumHaptics() && !haptic; ++i) {
        SDL_Haptic* h = SDL_HapticOpen(i);
        if (!h) continue;
        if (SDL_HapticRumbleSupported(h) == SDL_TRUE && SDL_HapticRumbleInit(h) == 0) {
            haptic = h;
            Log::info("vibration: rumble on {}",
                      SDL_HapticName(i) ? SDL_HapticName(i) : "haptic device");
        } else {
            SDL_HapticClose(h);
        }
    }
    if (!haptic) Log::debug("vibration: no rumble device, vibrations are logged");
}

void Vibration::shutdown() {
    if (haptic) {
        SDL_HapticRumbleStop(haptic);
        SDL_HapticClose(haptic);
        haptic = nullptr;
    }
    if (subsystemUp) {
        SDL_QuitSubSystem(SDL_INIT_HAPTIC);
        subsystemUp = false;
    }
}

bool Vibration::hasRumble() {
    return haptic != nullptr;
}

void Vibration::vibrate(int64_t millis) {
    if (millis <= 0) return;
    millis = std::min(millis, kMaxMillis);
    ++requests_;
    lastMillis_ = millis;
    if (haptic && SDL_HapticRumblePlay(haptic, 0.75f, Uint32(millis)) == 0) return;
    Log::debug("vibration: {} ms", millis);
}
