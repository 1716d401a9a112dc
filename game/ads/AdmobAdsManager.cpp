/*
 * Turns the network's events into ordered callbacks: the handlers installed in the helper change
 * flags and append to callBackList under lock_, and Update, run from the helper's frame step,
 * empties that list. A rewarded video is tracked by three flags: outcomePending from its opening
 * until its outcome is queued, isClosedVideo while the grace count runs, and isEarn for a reward
 * that came before the close. Failed loads become frame countdowns that Update turns into new
 * requests. Init has to run first, as it installs the handlers and the frame step.
 */
#include "game/ads/AdmobAdsManager.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "game/ads/AdmobAdsHelper.h"

// A repeated call still sets the retry limit and clears the count before it returns. The lock is
// released around the wiring and taken again at the end, because one thread cannot lock a
// std::mutex twice.
void AdmobAdsManager::Init(const std::optional<std::string>&, int32_t _reloadMaxTimes) {
    {
        std::lock_guard<std::mutex> lock(lock_);
        reloadMaxTimes = _reloadMaxTimes;
        curReloadTimes = 0;
        if (isInit) return;
    }
    AdmobAdsHelper::Init();
    AdmobAdsHelper::OnRewardOpenEvent = [this] { HandleRewardedAdOpening(); };
    AdmobAdsHelper::OnRewardCloseEvent = [this] { HandleRewardedAdClosed(); };
    AdmobAdsHelper::OnRewardLoadedEvent = [this] { HandleRewardedAdLoaded(); };
    AdmobAdsHelper::OnRewardAdFailedToLoadEvent = [this](const std::string& r) {
        HandleRewardedAdFailedToLoad(r);
    };
    AdmobAdsHelper::OnRewardAdEarnEvent = [this] { HandleRewardAdEarnEvent(); };
    AdmobAdsHelper::OnInterAdFailedToLoadEvent = [this](const std::string& r) {
        HandleInterAdFailedToLoad(r);
    };
    AdmobAdsHelper::OnInterAdLoadedEvent = [this] { HandleInterAdLoaded(); };
    AdmobAdsHelper::DoUpdate = [this] { Update(); };
    std::lock_guard<std::mutex> lock(lock_);
    isSdkInit = true;
    // Only now: a second Init must not wire the callbacks again.
    isInit = true;
}

void AdmobAdsManager::Dispose() {
    // The installed callbacks capture this, so the helper drops them before the base class's
    // Dispose runs.
    AdmobAdsHelper::Reset();
    Single<AdmobAdsManager>::Dispose();
}

void AdmobAdsManager::RequestBanner() {
    AdmobAdsHelper::RequestBanner();
}

void AdmobAdsManager::HideBanner() {
    AdmobAdsHelper::HideBanner();
}

void AdmobAdsManager::RequestInterstitial() {
    AdmobAdsHelper::RequestInterstitial();
}

void AdmobAdsManager::ShowInterstitial() {
    AdmobAdsHelper::ShowInterstitial();
}

void AdmobAdsManager::CreateAndLoadRewardedAd(const std::string& _placementId, bool reloadCall) {
    AdmobAdsHelper::CreateAndLoadRewardedAd(_placementId, reloadCall);
}

bool AdmobAdsManager::ShowRewardedAd(int32_t _videoType) {
    videoType = _videoType;
    return AdmobAdsHelper::ShowRewardedAd(_videoType);
}

bool AdmobAdsManager::IsReadyVideo(const std::optional<std::string>&) const {
    return AdmobAdsHelper::isLoadVideo;
}

// Expects the caller to hold lock_. An event without listeners queues nothing, so a listener added
// later does not receive that outcome.
void AdmobAdsManager::addCallBack(const AdEvent& cb, bool param) {
    if (cb.size() == 0) return;
    callBackList.push_back({param, cb});
}

// Expects lock_ to be held. With outcomePending cleared, a later reward or close of the same video
// finds nothing left to report.
void AdmobAdsManager::queueVideoOutcome(bool earned) {
    outcomePending = false;
    addCallBack(OnVideoClose, earned);
}

void AdmobAdsManager::callSkipVideo() {
    std::lock_guard<std::mutex> lock(lock_);
    isClosedVideo = false;
    queueVideoOutcome(false);
}

void AdmobAdsManager::HandleInterAdLoaded() {
    std::lock_guard<std::mutex> lock(lock_);
    // A load that worked gives the next failures their retries again.
    curReloadTimesInter = 0;
    interRetryWait = 0;
    addCallBack(OnInterstitialLoad, true);
}

void AdmobAdsManager::retryOrReport(int32_t& times, int32_t maxTimes, int32_t& wait,
                                    const AdEvent& report) {
    // With a limit of 5 the failures wait 30, 60, 120, 240 and 480 frames, and the sixth is
    // reported. The count then stays at the limit, so further failures are reported at once until
    // it is cleared. A limit of zero or less gives no retry.
    if (times >= maxTimes) {
        addCallBack(report, false);
        return;
    }
    times += 1;
    wait = RETRY_FIRST_WAIT << std::min(times - 1, RETRY_MAX_DOUBLINGS);
}

void AdmobAdsManager::HandleInterAdFailedToLoad(const std::string&) {
    std::lock_guard<std::mutex> lock(lock_);
    retryOrReport(curReloadTimesInter, reloadMaxTimesInter, interRetryWait, OnInterstitialLoad);
}

void AdmobAdsManager::HandleRewardedAdLoaded() {
    std::lock_guard<std::mutex> lock(lock_);
    // The next video is ready; a grace count of the last one still runs to its end.
    if (!outcomePending) {
        isClosedVideo = false;
        isEarn = false;
    }
    curReloadTimes = 0;
    rewardRetryWait = 0;
    addCallBack(OnVideoLoad, true);
}

void AdmobAdsManager::HandleRewardedAdFailedToLoad(const std::string&) {
    std::lock_guard<std::mutex> lock(lock_);
    retryOrReport(curReloadTimes, reloadMaxTimes, rewardRetryWait, OnVideoLoad);
}

void AdmobAdsManager::HandleRewardedAdOpening() {
    std::lock_guard<std::mutex> lock(lock_);
    if (isClosedVideo) {
        // The network raises a video's reward before the next video opens:
        // the last one's grace count can end here, without a reward.
        isClosedVideo = false;
        queueVideoOutcome(false);
    }
    getItem = false;
    isEarn = false;
    // Set after the old video's outcome is queued, since queueVideoOutcome clears this flag.
    outcomePending = true;
    addCallBack(OnVideoShow, true);
}

void AdmobAdsManager::HandleRewardedAdFailedToShow() {
    std::lock_guard<std::mutex> lock(lock_);
    addCallBack(OnVideoShow, false);
}

void AdmobAdsManager::HandleRewardAdEarnEvent() {
    std::lock_guard<std::mutex> lock(lock_);
    if (isClosedVideo) {
        isClosedVideo = false;  // the grace count stops
        queueVideoOutcome(true);
    } else if (!outcomePending) {
        Log::warn("ads: a reward after the video's outcome was given is dropped");
    } else {
        // The reward came before the close: isEarn tells HandleRewardedAdClosed to start no grace
        // count.
        isEarn = true;
        queueVideoOutcome(true);
    }
}

void AdmobAdsManager::HandleRewardedAdClosed() {
    std::lock_guard<std::mutex> lock(lock_);
    if (isEarn) {
        isEarn = false;  // the reward was already queued
    } else if (outcomePending) {
        curVideoEarnTime = 0.f;
        isClosedVideo = true;
    }
}

void AdmobAdsManager::Update() {
    bool retryInter = false;
    bool retryReward = false;
    {
        std::lock_guard<std::mutex> lock(lock_);
        if (isClosedVideo) {
            // The count goes by Update calls, not by elapsed time: at 60 frames a second its 51
            // steps last 0.85 seconds.
            curVideoEarnTime += EARN_STEP;
            if (videoEarnTime <= curVideoEarnTime) {
                isClosedVideo = false;
                queueVideoOutcome(false);
            }
        }
        if (interRetryWait > 0 && --interRetryWait == 0) retryInter = true;
        if (rewardRetryWait > 0 && --rewardRetryWait == 0) retryReward = true;
    }
    // Requested outside the lock: a handler raised from within the request would otherwise lock
    // again on the same thread.
    if (retryInter) RequestInterstitial();
    if (retryReward) CreateAndLoadRewardedAd(placementId, true);
    // Oldest first; what is queued meanwhile (by a callback or by the
    // network) is delivered in the same pass.
    while (true) {
        AdmobCallBackUtil entry;
        {
            // Locked anew for each entry, so the worker can append between two callbacks.
            std::lock_guard<std::mutex> lock(lock_);
            if (callBackList.empty()) break;
            entry = std::move(callBackList.front());
            callBackList.pop_front();
            cbu = entry;
        }
        entry.call(entry.param, videoType);
    }
}
