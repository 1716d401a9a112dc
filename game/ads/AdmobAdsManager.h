#pragma once
// The ad network adapter's manager: it turns the placements' events (which
// arrive on the network's worker thread) into outcomes for the ads front and
// delivers them, in order, from its per-frame step on the main thread.
//
// One show of a rewarded video gives exactly one OnVideoClose: true when the
// reward came before the close or within the grace count after it (51 steps
// of 0.02), false when the count ran out or the video was skipped. A reward
// that comes after the false has been given is dropped.
//
// Every handler runs under one lock that the per-frame step also takes; the
// outcomes' callbacks are called outside it, so they may call the manager.
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <string>

#include "engine/core/Event.h"
#include "game/frame/Single.h"

class AdmobAdsManager : public Single<AdmobAdsManager> {
public:
    // Outcome events: (flag, kind of the video last shown).
    using AdEvent = Event<bool, int32_t>;

    // One outcome waiting for delivery: the flag and the event's listeners
    // at the time it was queued.
    struct AdmobCallBackUtil {
        bool param = false;
        AdEvent call;
    };

    AdEvent OnVideoShow;
    AdEvent OnVideoClose;
    AdEvent OnVideoLoad;
    AdEvent OnBannerLoad;
    AdEvent OnInterstitialLoad;
    AdEvent OnInit;

    bool getItem = false;
    int32_t videoType = 0;
    std::deque<AdmobCallBackUtil> callBackList;
    bool isInit = false;
    bool isSdkInit = false;
    int32_t reloadMaxTimes = 5;
    int32_t curReloadTimes = 0;
    int32_t reloadMaxTimesInter = 5;
    int32_t curReloadTimesInter = 0;
    std::string placementId;
    bool useAds_ios = true;
    bool useAds_android = false;
    std::optional<AdmobCallBackUtil> cbu;
    float videoEarnTime = 1.0f;
    float curVideoEarnTime = 0.f;
    bool isClosedVideo = false;
    bool isEarn = false;
    // A video is open or closed and its OnVideoClose is not queued yet.
    bool outcomePending = false;
    // Frames until the next retry of a failed load (0: none waiting). The
    // first retry waits RETRY_FIRST_WAIT frames, each further one twice as long.
    int32_t interRetryWait = 0;
    int32_t rewardRetryWait = 0;
    static constexpr int32_t RETRY_FIRST_WAIT = 30;
    static constexpr int32_t RETRY_MAX_DOUBLINGS = 10;  // at most 30 << 10 frames, 8.5 minutes
    static constexpr float EARN_STEP = 0.02f;

    void Init(const std::optional<std::string>& _appId = std::nullopt,
              int32_t _reloadMaxTimes = -1);
    void RequestBanner();
    void HideBanner();
    void RequestInterstitial();
    void ShowInterstitial();
    void CreateAndLoadRewardedAd(const std::string& _placementId = "", bool reloadCall = false);
    bool ShowRewardedAd(int32_t _videoType);
    bool IsReadyVideo(const std::optional<std::string>& vtype = std::nullopt) const;
    void callSkipVideo();

    // The placements' events (any thread).
    void HandleInterAdLoaded();
    void HandleInterAdFailedToLoad(const std::string& reason);
    void HandleRewardedAdLoaded();
    void HandleRewardAdEarnEvent();
    void HandleRewardedAdFailedToLoad(const std::string& reason);
    void HandleRewardedAdOpening();
    void HandleRewardedAdFailedToShow();
    void HandleRewardedAdClosed();

    // The per-frame step (main thread): the grace count, retries that fell
    // due, then every queued outcome, oldest first.
    void Update();

    // Also takes the manager's callbacks back from the helper.
    void Dispose() override;

private:
    void addCallBack(const AdEvent& cb, bool param);
    void queueVideoOutcome(bool earned);
    // A failed load: another try after a growing wait while tries are left,
    // else `report` with false.
    void retryOrReport(int32_t& times, int32_t maxTimes, int32_t& wait, const AdEvent& report);
    mutable std::mutex lock_;
};
