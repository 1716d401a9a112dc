#pragma once
// The device's vibrator. On a phone this is the vibration motor; on the
// desktop it is the first SDL haptic device that can rumble (a game pad, for
// instance). Without one, each request is a line in the debug log.
#include <cstdint>

class Vibration {
public:
    // Looks for a rumble device; headless never opens one.
    static void init(bool headless);
    static void shutdown();

    // A vibration of `millis` milliseconds (0 or less does nothing).
    static void vibrate(int64_t millis);
    // The platform's default vibration, for calls that give no length.
    static void vibrate() { vibrate(kDefaultMillis); }

    static bool hasRumble();
    // Requests that reached the device or the log since start (tests read these).
    static int64_t requests() { return requests_; }
    static int64_t lastMillis() { return lastMillis_; }

    // What a phone does for an untimed vibration, near enough.
    static constexpr int64_t kDefaultMillis = 400;
    // Longest single vibration; longer requests are shortened to this.
    static constexpr int64_t kMaxMillis = 5000;

private:
    static inline int64_t requests_ = 0;
    static inline int64_t lastMillis_ = 0;
};
