#include "game/frame/BaseProjectEntry.h"

#include <filesystem>

#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Settings.h"
#include "engine/core/Time.h"
#include "engine/platform/Platform.h"
#include "engine/scene/Scene.h"
#include "game/frame/EventBroader.h"
#include "game/frame/EventKey.h"
#include "game/progress/Ledger.h"

void BaseProjectEntry::describe(Fields& f) {
    f.field("isOpenDebug", isOpenDebug);
    f.field("targetFrame", targetFrame);
    f.field("isMultiTouch", isMultiTouch);
    f.enumField("platform", platform);
    f.field("tapTapId", tapTapId);
    f.field("google_appLink", google_appLink);
}

void BaseProjectEntry::awake() {
    Time::setTargetFrameRate(targetFrame);
    ReloadTable();
    Settings::get().setInt("Phone_Debug", isOpenDebug ? 1 : 0);
    Input::setMultiTouchEnabled(isMultiTouch);
    DoInit();
    firstLaunch_ = Settings::get().getInt(FIRST_ENTRY_KEY, 1) == 1;
    if (firstLaunch_) {
        Log::info("entry: first launch");
        // The starting grants and the flag land together: a launch killed in
        // between must neither lose the grants nor give them twice.
        Ledger::Op op("start");
        auto tx = Settings::get().transaction();
        DoInitFirstGame();
        Settings::get().setInt(FIRST_ENTRY_KEY, 0);
        tx.commit();
    }
}

void BaseProjectEntry::start() {
    Scene::get().setPersistent(node());
}

void BaseProjectEntry::update() {
    DoUpdate();
    if (Input::backPressed()) DoPauseKey();
}

void BaseProjectEntry::onApplicationFocus(bool focused) {
    EventBroader::inst().BroadEvent(EventKey::OnFocus, focused);
}

void BaseProjectEntry::onApplicationPause(bool paused) {
    EventBroader::inst().BroadEvent(EventKey::OnPause, paused);
}

void BaseProjectEntry::ClearCache() {
    Settings::get().removeAll();
    ClearPersistentDataPath();
}

void BaseProjectEntry::ClearPersistentDataPath() {
    const std::string dir = Platform::dataFolder();
    std::error_code ec;
    if (!std::filesystem::exists(dir, ec)) return;
    // The settings database lives in the data folder; it stays (already cleared).
    for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("settings.db", 0) == 0) continue;
        std::filesystem::remove_all(entry.path(), ec);
        if (ec) Log::error("entry: cannot delete {}: {}", entry.path().string(), ec.message());
    }
    if (ec) Log::error("entry: clearing {} failed: {}", dir, ec.message());
}
