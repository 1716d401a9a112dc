/*
 * Keeps the vibration switch in memory and in Settings, and passes shake requests on to Vibration
 * only while it is on. Init reads the stored switch, so until it has run the switch counts as on.
 */
#include "game/device/ShakeManager.h"

#include <nlohmann/json.hpp>

#include "engine/app/Engine.h"
#include "engine/core/Settings.h"
#include "engine/platform/Platform.h"
#include "engine/platform/Vibration.h"

std::string ShakeManager::ShakeKey() {
    return Platform::productName() + "_IsOpenShake";
}

void ShakeManager::Init(bool defaultShake) {
    // defaultShake matters only while nothing is stored under the key; a stored value other than 1
    // reads as off.
    isOpenShake = Settings::get().getInt(ShakeKey(), defaultShake ? 1 : 0) == 1;
    // The vibrator itself is opened by the engine with the other devices.
    Engine::get().addReportSection("vibration", [] {
        nlohmann::ordered_json j;
        j["isOpenShake"] = ShakeManager::inst().isOpenShake;
        j["rumble"] = Vibration::hasRumble();
        j["requests"] = Vibration::requests();
        return j;
    });
}

void ShakeManager::IsOpenShake(bool v) {
    isOpenShake = v;
    Settings::get().setInt(ShakeKey(), v ? 1 : 0);
}

void ShakeManager::Shake() {
    if (isOpenShake) Vibration::vibrate();
}

void ShakeManager::Shake(int64_t millisecond) {
    if (isOpenShake) Vibration::vibrate(millisecond);
}
