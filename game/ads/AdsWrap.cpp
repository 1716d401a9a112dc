/*
 * Connects the ads front to the reward slots and to script commands. Init starts Admob, makes
 * OnVideoEvent the front's listener, subscribes the command hook and adds a report section. A
 * finished or skipped video then raises a counter and calls the matching slot, while a command
 * goes to the front or, for a test video, through UITools.
 */
#include "game/ads/AdsWrap.h"

#include <any>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/app/Engine.h"
#include "engine/core/Disposers.h"
#include "engine/core/Log.h"
#include "game/ads/AdsManager.h"
#include "game/frame/EventBroader.h"
#include "game/ui/screens/UITools.h"

namespace {

void call(const std::function<void(int32_t)>& slot, int32_t kind) {
    // A copy: the callback may empty or refill its own slot.
    const auto f = slot;
    if (f) f(kind);
}

void OnVideoEvent(const std::string& eve, int32_t kind) {
    Log::info("ads: video {} (kind {})", eve, kind);
    if (eve == "finished") {
        // The count rises before the callback, so a callback that reads it sees its own video
        // counted. A fail outcome matches neither branch and is only logged.
        ++AdsWrap::finishedCount;
        call(AdsWrap::OnLoadAd, kind);
    } else if (eve == "close" || eve == "skip") {
        ++AdsWrap::skipCount;
        call(AdsWrap::OnLoadAdSkip, kind);
    }
}

// One identity for the hook, so a second Init does not subscribe it again.
const EventBroader::Listener& testHook() {
    static const int tag = 0;
    static const EventBroader::Listener hook(&tag, 1, [](const std::any& text) {
        // The pointer form of any_cast gives null for another type instead of throwing; such an
        // event runs as an empty command and ends in the error log.
        const std::string* command = std::any_cast<std::string>(&text);
        AdsWrap::RunTestCommand(command ? *command : std::string());
    });
    return hook;
}

}  // namespace

void AdsWrap::Init() {
    AdsManager::inst().Init(AdsType::Admob);
    AdsManager::inst().OnVedioAdsEvent = &OnVideoEvent;
    Disposers::add(&OnLoadAd, &AdsWrap::Reset);
    EventBroader::inst().AddEvent(TEST_ADS, testHook());
    Engine::get().addReportSection("adsFront", [] {
        nlohmann::ordered_json j;
        j["isReadyVideo"] = AdsManager::inst().IsReadyVideo();
        j["finished"] = finishedCount;
        j["skip"] = skipCount;
        j["testRewards"] = testRewards;
        return j;
    });
}

void AdsWrap::RunTestCommand(const std::string& command) {
    std::istringstream in(command);
    std::string word;
    in >> word;
    AdsManager& ads = AdsManager::inst();
    if (word == "banner") {
        ads.ShowBanner();
    } else if (word == "hidebanner") {
        ads.HideBanner();
    } else if (word == "loadinter") {
        ads.LoadInterstitial();
    } else if (word == "inter") {
        ads.ShowIntersAds();
    } else if (word == "load") {
        ads.LoadVedio(true, true);
    } else if (word == "video") {
        int32_t kind = 0;
        // Set to 0 again because a failed read can leave another value: for a number too large for
        // int32_t the stream stores the maximum. So "video 7" gives kind 7 and "video" alone gives
        // 0.
        if (!(in >> kind)) kind = 0;
        UITools::LookAdsDo(kind, [kind] {
            ++testRewards;
            Log::info("ads: test reward paid for a video of kind {}", kind);
        });
    } else {
        Log::error("ads: unknown test command '{}'", command);
    }
}

void AdsWrap::Reset() {
    OnLoadAd = nullptr;
    OnLoadAdSkip = nullptr;
    finishedCount = 0;
    skipCount = 0;
    testRewards = 0;
}
