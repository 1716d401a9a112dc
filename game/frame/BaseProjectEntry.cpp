/*
 * Runs the part of the app entry that does not depend on the game: it sets up the engine, then
 * hands over to virtual hooks that a game overrides. Creation goes through awake, which applies
 * the settings fields, loads tables, initialises and, on a first launch, makes the starting
 * grants. After that, update drives the game's hook and the back key each frame, while focus and
 * pause changes go out as events. The store and share methods choose a route from the platform
 * field and pass it to the platform layer.
 */
#include "game/frame/BaseProjectEntry.h"

#include <filesystem>

#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Settings.h"
#include "engine/core/Time.h"
#include "engine/platform/Platform.h"
#include "engine/scene/Scene.h"
#include "game/ads/ShareHelper.h"
#include "game/frame/EventBroader.h"
#include "game/frame/EventKey.h"
#include "game/progress/Ledger.h"
#include "game/ui/lang/LanguageManager.h"
#include "game/ui/screens/UITools.h"

void BaseProjectEntry::describe(Fields& f) {
    f.field("isOpenDebug", isOpenDebug);
    f.field("targetFrame", targetFrame);
    f.field("isMultiTouch", isMultiTouch);
    f.enumField("platform", platform);
    f.field("tapTapId", tapTapId);
    f.field("google_appLink", google_appLink);
    // The host is a static member, so it goes through a getter and a setter instead of a field
    // reference, and one value serves every instance.
    f.accessor(
        "tapTapHost", [] { return tapTapHost; }, [](const std::string& v) { tapTapHost = v; });
}

const char* BaseProjectEntry::MarketPackage(AndroidPlatform p) {
    switch (p) {
        case AndroidPlatform::HuaWei:
            return "com.huawei.appmarket";
        case AndroidPlatform::Vivo:
            return "com.bbk.appstore";
        case AndroidPlatform::C360:
            return "com.qihoo.appstore";
        case AndroidPlatform::XiaoMi:
            return "com.xiaomi.market";
        case AndroidPlatform::SamSung:
            return "com.sec.android.app.samsungapps";
        case AndroidPlatform::MeiZu:
            return "com.meizu.mstore";
        case AndroidPlatform::Google:
        case AndroidPlatform::TapTap:
            break;
    }
    // With no default case above, values outside the enumeration fall through to here as well.
    return "";
}

void BaseProjectEntry::RateToShop() {
    switch (platform) {
        case AndroidPlatform::Google:
            RateToOtherURL(google_appLink);
            return;
        case AndroidPlatform::TapTap:
            RateToTapTap(tapTapId);
            return;
        default:
            break;
    }
    // Google and TapTap have returned by now, so an empty name here means a platform value outside
    // the enumeration.
    const std::string market = MarketPackage(platform);
    if (market.empty()) {
        Log::info("entry: store platform {} has no store page", static_cast<int32_t>(platform));
        return;
    }
    RateToOther(Platform::packageId(), market);
}

bool BaseProjectEntry::RateToOther(const std::string& appPkg, const std::string& marketPkg) {
    return Platform::openMarket(appPkg, marketPkg);
}

std::string BaseProjectEntry::TapTapLink(int32_t id) {
    return "taptap://" + tapTapHost + "/app?app_id=" + std::to_string(id) + "&source=outer|update";
}

bool BaseProjectEntry::RateToTapTap(int32_t id) {
    // The second address is the web page of the same app, built from the same host and id, so a
    // change of tapTapHost moves both.
    return Platform::openDeepLink(TapTapLink(id),
                                  "https://" + tapTapHost + "/app/" + std::to_string(id));
}

bool BaseProjectEntry::RateToOtherURL(const std::string& url) {
    return Platform::openUrl(url);
}

void BaseProjectEntry::Share() {
    LanguageManager& lang = LanguageManager::inst();
    if (ShareHelper::Share(lang.GetTxt(SHARE_TITLE_KEY), lang.GetTxt(SHARE_CONTENT_KEY),
                           google_appLink)) {
        // The desktop's share is the clipboard: the player is told where the text went.
        if (UITools::ShowTip) UITools::ShowTip(SHARE_DONE_KEY);
    }
}

void BaseProjectEntry::awake() {
    Time::setTargetFrameRate(targetFrame);
    // Tables are reloaded before DoInit, so an override of DoInit can read them.
    ReloadTable();
    // Written at every launch, so the stored flag follows the field and not an earlier run.
    Settings::get().setInt("Phone_Debug", isOpenDebug ? 1 : 0);
    Input::setMultiTouchEnabled(isMultiTouch);
    DoInit();
    // A missing key reads as 1, so a fresh install and a launch after ClearCache both count as
    // first. The member keeps its value for the whole session, even though the stored key is set
    // to 0 below.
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
    // The back key is handled after DoUpdate, so DoPauseKey sees the state this frame's update
    // left.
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
        // This tests for a prefix, not the whole name, so files beside the database such as
        // settings.db-wal are kept too.
        if (name.rfind("settings.db", 0) == 0) continue;
        std::filesystem::remove_all(entry.path(), ec);
        if (ec) Log::error("entry: cannot delete {}: {}", entry.path().string(), ec.message());
    }
    if (ec) Log::error("entry: clearing {} failed: {}", dir, ec.message());
}
