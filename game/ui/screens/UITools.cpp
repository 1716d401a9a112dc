#include "game/ui/screens/UITools.h"

#include "engine/core/Log.h"
#include "game/ads/AdsManager.h"
#include "game/ads/AdsWrap.h"

void UITools::LookAdsDo(int32_t type, std::function<void()> callBack) {
    if (!AdsManager::inst().ShowVedio(type)) {
        if (ShowTip) {
            ShowTip(NO_VIDEO_KEY);
        } else {
            Log::info("tip: {}", NO_VIDEO_KEY);
        }
        AdsManager::inst().LoadVedio(true, true);
        return;
    }
    AdsWrap::OnLoadAd = [type, callBack = std::move(callBack)](int32_t t) {
        if (t != type) return;
        const auto pay = callBack;
        AdsWrap::OnLoadAd = nullptr;  // paid once: the slot is emptied before paying
        if (pay) pay();
    };
}
