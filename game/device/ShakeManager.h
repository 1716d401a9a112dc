#pragma once
// Vibration feedback for the ball's events, with the player's switch for it.
#include <cstdint>
#include <string>

#include "game/frame/Single.h"

class ShakeManager : public Single<ShakeManager> {
public:
    void Init(bool defaultShake);

    bool IsOpenShake() const { return isOpenShake; }
    void IsOpenShake(bool v);

    // The platform's default vibration / one of `millisecond` ms; nothing while switched off.
    void Shake();
    void Shake(int64_t millisecond);

    static std::string ShakeKey();

    bool isOpenShake = true;
};
