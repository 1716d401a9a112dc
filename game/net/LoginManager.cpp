/*
 * Decides whether a login is due and remembers the last login day in the settings. Init() loads
 * that day and belongs before Login(), which asks Check(), runs LoginLogic and saves.
 */
#include "game/net/LoginManager.h"

#include <ctime>

#include "engine/core/Settings.h"
#include "engine/platform/Platform.h"

LoginManager::LoginManager()
    : CacheName(Platform::productName() + "_Login"),
      DefaultCacheName(Platform::productName() + "_Login") {}

void LoginManager::Init() {
    prevTimeStr = Settings::get().getString(CacheName, "");
}

std::string LoginManager::Today() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[16];
    std::strftime(text, sizeof text, "%Y/%m/%d", &local);
    return text;
}

bool LoginManager::Check() {
    // Without NetCheckLogic, even an online game falls through to the daily rule.
    if (isNetGame && NetCheckLogic) {
        // The day key still records the last login day.
        nowStr = Today();
        return NetCheckLogic();
    }
    nowStr = Today();
    isLogin = true;
    // Tests for a different day, not a later one, so a clock set back also allows a login.
    return nowStr != prevTimeStr;
}

void LoginManager::Login() {
    if (!Check()) return;
    prevTimeStr = nowStr;
    if (LoginLogic) LoginLogic();
    Save();
}

void LoginManager::Save() {
    Settings::get().setString(CacheName, prevTimeStr);
}
