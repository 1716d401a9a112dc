#pragma once
// The adapter's component: it owns the network's three placements (found on
// the first frame by name; their nodes under "AdmobAds" in the scene), loads
// and shows ads, logs the placements' events and forwards them to the static
// callbacks that AdmobAdsManager installs. Its per-frame call runs the
// manager's step. The placements' events arrive on the network's worker
// thread: the handlers touch no scene node, only the ready flag (atomic) and
// the forwarding callbacks, which are installed before any ad is requested.
#include <atomic>
#include <functional>
#include <string>

#include "engine/platform/AdPlacement.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

class AdmobAdsHelper : public Component {
    GLOMER_COMPONENT(AdmobAdsHelper)
public:
    static constexpr const char* BANNER_NAME = "Banner Ad";
    static constexpr const char* INTER_NAME = "Interstitial Ad";
    static constexpr const char* REWARD_NAME = "Rewarded Ad";

    // Configuration: what to load on the first frame.
    bool hasReward = true;
    bool hasInterAd = false;

    static inline std::function<void()> DoUpdate;
    static inline Ref<AdPlacement> bannerAd;
    static inline Ref<AdPlacement> interAd;
    static inline Ref<AdPlacement> rewardAd;
    static inline bool isInit = false;
    // A rewarded video is loaded (written by the worker, read by the game).
    static inline std::atomic<bool> isLoadVideo{false};

    static inline std::function<void()> OnRewardOpenEvent;
    static inline std::function<void()> OnRewardCloseEvent;
    static inline std::function<void()> OnRewardLoadedEvent;
    static inline std::function<void()> OnRewardAdEarnEvent;
    static inline std::function<void(const std::string&)> OnRewardAdFailedToLoadEvent;
    static inline std::function<void(const std::string&)> OnInterAdFailedToLoadEvent;
    static inline std::function<void()> OnInterAdCloseEvent;
    static inline std::function<void()> OnInterAdLoadedEvent;

    void describe(Fields& f) override;
    void awake() override;
    void start() override;
    void update() override;
    void onDestroy() override;

    // Detaches the placement nodes to the scene root (kept across scene
    // loads) and starts the network; once only.
    static void Init();
    static void RequestBanner();
    static void HideBanner();
    static void RequestInterstitial();
    static void ShowInterstitial();
    static bool IsReadyVideo() { return isLoadVideo; }
    static void CreateAndLoadRewardedAd(const std::string& _placementId = "",
                                        bool reloadCall = false);
    // True when a video was put on the screen; the ready flag is cleared then,
    // since the ad it stood for is used up.
    static bool ShowRewardedAd(int32_t _videoType);

    // The placements' events (worker thread).
    void OnBannerAdFailedToLoad(const std::string& reason);
    void OnInterpolateAdFailedToLoad(const std::string& reason);
    void OnInterpolateLoaded();
    void OnInterpolateClose();
    void OnRewardAdEarn();
    void OnRewardAdFailedToLoad(const std::string& reason);
    void OnRewardLoaded();
    void OnRewardClose();
    void OnRewardOpen();

    // Forgets every static (the app's teardown, registered by Init; the network
    // is reset first, so no event is under way).
    static void Reset();

private:
    void wirePlacements();
    static void unwire(const Ref<AdPlacement>& p);
};
