#pragma once
// The ads front: screens ask it to show or hide the banner, show an
// interstitial or play a rewarded video of a numbered kind; it forwards to the
// adapter of the network in use. Only Admob has an adapter: for the other
// networks every operation does nothing (and ShowVedio answers true).
// Main thread only; outcomes come through OnVedioAdsEvent.
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "game/ads/AdsType.h"
#include "game/frame/Single.h"

class AdsManager : public Single<AdsManager> {
public:
    AdsType adsTyp = AdsType::Admob;
    std::function<void(const std::string&)> OnBannerEvent;     // not raised
    std::function<void(const std::string&)> OnIntersAdsEvent;  // not raised
    // A rewarded video's outcome: "finished", "skip" or "fail", with its kind.
    std::function<void(const std::string&, int32_t)> OnVedioAdsEvent;
    bool isLoadVedioFirst = true;
    std::array<bool, 5> isInits{};
    bool isChildren = false;
    bool isTest = false;

    void Init(AdsType _adsTypes, bool _isChildren = false, bool _isTest = false);

    void ShowBanner();
    void HideBanner();
    void LoadInterstitial();
    void ShowIntersAds();
    // The same on another network: initialised on the spot, adsTyp restored after.
    void ShowBanner(AdsType adtype);
    void HideBanner(AdsType adtype);
    void LoadInterstitial(AdsType adtype);
    void ShowIntersAds(AdsType adtype);

    void LoadVedio(bool isReload, bool noRload = false);
    bool IsReadyVideo(const std::optional<std::string>& zoneId = std::nullopt) const;
    // Plays a ready video of kind `type`; false when none is ready.
    bool ShowVedio(int32_t type, const std::optional<std::string>& zoneId = std::nullopt);

    void OnFinshAdsVedio(int32_t t);
    void OnSkipAdsVedio(int32_t t);
    void OnFailAdsEvent(int32_t t);

    // Also unsubscribes from the adapter.
    void Dispose() override;

private:
    static bool known(AdsType t);
    void OnAdmobVideoClose(bool earned, int32_t kind);
    void raiseVideoEvent(const char* what, int32_t t);
    template <class Op>
    void onNetwork(AdsType adtype, Op op);
};
