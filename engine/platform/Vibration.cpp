/*
 * Plays vibrations on the rumble device that init opened, or writes them to the debug log when
 * there is none or it fails to play. init closes any earlier device first, so it can be called
 * again.
 */
#include "engine/platform/Vibration.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/platform/Backends.h"

namespace {

bool rumbleOpen = false;

}  // namespace

void Vibration::init(bool headless) {
    shutdown();
    if (headless || !Backends::get().openRumble) return;
    rumbleOpen = Backends::get().openRumble();
    if (!rumbleOpen) Log::debug("vibration: no rumble device, vibrations are logged");
}

void Vibration::shutdown() {
    if (Backends::get().closeRumble) Backends::get().closeRumble();
    rumbleOpen = false;
}

bool Vibration::hasRumble() {
    return rumbleOpen;
}

void Vibration::vibrate(int64_t millis) {
    if (millis <= 0) return;
    millis = std::min(millis, kMaxMillis);
    // Counted before the device is tried, so logged requests are included; lastMillis_ holds the
    // shortened length, 5000 for 9000.
    ++requests_;
    lastMillis_ = millis;
    if (rumbleOpen && Backends::get().rumble && Backends::get().rumble(millis)) return;
    Log::debug("vibration: {} ms", millis);
}
