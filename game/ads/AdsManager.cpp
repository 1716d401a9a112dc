/*
 * Forwards requests to the Admob manager while adsTyp selects Admob. Init subscribes
 * OnAdmobVideoClose to the adapter once, and that method turns the earned flag into a finished or
 * skip event for the single listener in OnVedioAdsEvent. The overloads that take a network switch
 * adsTyp for the length of one call.
 */
#include "game/ads/AdsManager.h"

#include "engine/core/Log.h"
#include "game/ads/AdmobAdsManager.h"

bool AdsManager::known(AdsType t) {
    const auto i = static_cast<int32_t>(t);
    return i >= 0 && i <= static_cast<int32_t>(AdsType::Vungle);
}

void AdsManager::Init(AdsType _adsTypes, bool _isChildren, bool _isTest) {
    // Guards the index into isInits below: a value outside 0 to 3 is logged and refused.
    if (!known(_adsTypes)) {
        Log::error("ads: no network {}", static_cast<int32_t>(_adsTypes));
        return;
    }
    const auto i = static_cast<size_t>(_adsTypes);
    // A network already initialised returns here, so a repeat neither subscribes twice nor
    // switches adsTyp to it.
    if (isInits[i]) return;
    // Once true, both flags stay true: a later Init for another network can set them but not clear
    // them.
    if (!isChildren) isChildren = _isChildren;
    if (!isTest) isTest = _isTest;
    adsTyp = _adsTypes;
    if (_adsTypes == AdsType::Admob) {
        AdmobAdsManager::inst().Init(std::nullopt, -1);
        AdmobAdsManager::inst().OnVideoClose.add(
            AdmobAdsManager::AdEvent::Handler(this, &AdsManager::OnAdmobVideoClose));
    }
    isInits[i] = true;
}

void AdsManager::OnAdmobVideoClose(bool earned, int32_t kind) {
    if (earned) {
        OnFinshAdsVedio(kind);
    } else {
        OnSkipAdsVedio(kind);
    }
}

void AdsManager::ShowBanner() {
    if (adsTyp == AdsType::Admob) AdmobAdsManager::inst().RequestBanner();
}

void AdsManager::HideBanner() {
    if (adsTyp == AdsType::Admob) AdmobAdsManager::inst().HideBanner();
}

void AdsManager::LoadInterstitial() {
    if (adsTyp == AdsType::Admob) AdmobAdsManager::inst().RequestInterstitial();
}

void AdsManager::ShowIntersAds() {
    if (adsTyp == AdsType::Admob) AdmobAdsManager::inst().ShowInterstitial();
}

template <class Op>
void AdsManager::onNetwork(AdsType adtype, Op op) {
    const AdsType before = adsTyp;
    // Set here because Init leaves adsTyp alone for a network initialised before, and op reads it
    // to choose the adapter.
    adsTyp = adtype;
    Init(adtype);
    op();
    adsTyp = before;
}

void AdsManager::ShowBanner(AdsType adtype) {
    onNetwork(adtype, [this] { ShowBanner(); });
}

void AdsManager::HideBanner(AdsType adtype) {
    onNetwork(adtype, [this] { HideBanner(); });
}

void AdsManager::LoadInterstitial(AdsType adtype) {
    onNetwork(adtype, [this] { LoadInterstitial(); });
}

void AdsManager::ShowIntersAds(AdsType adtype) {
    onNetwork(adtype, [this] { ShowIntersAds(); });
}

void AdsManager::LoadVedio(bool, bool noRload) {
    // The first argument is ignored, and with noRload at its default of false nothing is
    // requested.
    if (adsTyp == AdsType::Admob && noRload) AdmobAdsManager::inst().CreateAndLoadRewardedAd();
}

bool AdsManager::IsReadyVideo(const std::optional<std::string>&) const {
    return adsTyp == AdsType::Admob && AdmobAdsManager::inst().IsReadyVideo();
}

bool AdsManager::ShowVedio(int32_t type, const std::optional<std::string>&) {
    if (adsTyp != AdsType::Admob) return true;  // no adapter: no video, no outcome
    // Asked first, so a request refused here does not overwrite the kind that the adapter keeps of
    // the last video.
    if (!AdmobAdsManager::inst().IsReadyVideo()) return false;
    return AdmobAdsManager::inst().ShowRewardedAd(type);
}

void AdsManager::raiseVideoEvent(const char* what, int32_t t) {
    // A copy: the listener may replace itself.
    const auto listener = OnVedioAdsEvent;
    if (listener) listener(what, t);
}

void AdsManager::Dispose() {
    if (AdmobAdsManager::exists()) {
        // The handler is built from the same object and method as in Init, so that it matches that
        // subscription.
        AdmobAdsManager::inst().OnVideoClose.remove(
            AdmobAdsManager::AdEvent::Handler(this, &AdsManager::OnAdmobVideoClose));
    }
    Single<AdsManager>::Dispose();
}

void AdsManager::OnFinshAdsVedio(int32_t t) {
    raiseVideoEvent("finished", t);
}

void AdsManager::OnSkipAdsVedio(int32_t t) {
    raiseVideoEvent("skip", t);
}

void AdsManager::OnFailAdsEvent(int32_t t) {
    raiseVideoEvent("fail", t);
}
