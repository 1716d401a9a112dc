/*
 * Passes the game's ad requests to three placements (banner, interstitial, rewarded) and turns
 * their events into callbacks the game can set. awake makes the nodes persistent and starts the ad
 * network; start then finds the placements, attaches the listeners and requests the first ads that
 * the flags ask for. Events may arrive on a worker thread, so an ad that closes is reloaded by
 * name through the network, not through its component. The shared state lasts until Reset clears
 * it at teardown.
 */
#include "game/ads/AdmobAdsHelper.h"

#include "engine/core/Disposers.h"
#include "engine/core/Log.h"
#include "engine/platform/AdNetwork.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

GLOMER_REGISTER_COMPONENT(AdmobAdsHelper)

namespace {

// Null both when the node is missing and when it has no AdPlacement; callers test the stored
// reference before use.
AdPlacement* placementNamed(const char* name) {
    Node* n = Scene::get().findByName(name);
    return n ? n->getComponent<AdPlacement>() : nullptr;
}

// Reloads from the worker go through the network by name: no component is
// touched off the main thread.
void reloadPlacement(const char* name) {
    AdNetwork::get().load(name);
}

}  // namespace

void AdmobAdsHelper::describe(Fields& f) {
    f.field("hasReward", hasReward);
    f.field("hasInterAd", hasInterAd);
}

void AdmobAdsHelper::awake() {
    Scene::get().setPersistent(node());
    Init();
}

void AdmobAdsHelper::Init() {
    // Later calls do nothing until Reset lowers the flag, so the network is started once and Reset
    // registered once.
    if (isInit) return;
    // The statics go with the app's one teardown, whether or not a manager was made.
    Disposers::add(&isInit, &AdmobAdsHelper::Reset);
    for (const char* name : {BANNER_NAME, INTER_NAME, REWARD_NAME}) {
        // A missing placement is left out: operations on it do nothing.
        if (Node* n = Scene::get().find(std::string("AdmobAds/") + name))
            Scene::get().setPersistent(*n);
    }
    isInit = true;
    AdNetwork::get().initialize();
}

void AdmobAdsHelper::start() {
    isLoadVideo = false;
    bannerAd = placementNamed(BANNER_NAME);
    interAd = placementNamed(INTER_NAME);
    rewardAd = placementNamed(REWARD_NAME);
    // Listeners go on before the first loads, so that an early result is not missed.
    wirePlacements();
    if (hasReward) CreateAndLoadRewardedAd();
    if (hasInterAd) RequestInterstitial();
}

// The listeners capture this, which is why onDestroy has to take them off before the helper goes.
// Events not named for a placement are ignored: the banner reacts to a failed load alone.
void AdmobAdsHelper::wirePlacements() {
    using Ev = AdNetwork::AdEvent;
    if (AdPlacement* p = bannerAd.get()) {
        p->setListener([this](Ev e, const std::string& reason) {
            if (e == Ev::FailedToLoad) OnBannerAdFailedToLoad(reason);
        });
    }
    if (AdPlacement* p = interAd.get()) {
        p->setListener([this](Ev e, const std::string& reason) {
            if (e == Ev::FailedToLoad) OnInterpolateAdFailedToLoad(reason);
            if (e == Ev::Loaded) OnInterpolateLoaded();
            if (e == Ev::Closed) OnInterpolateClose();
        });
    }
    if (AdPlacement* p = rewardAd.get()) {
        p->setListener([this](Ev e, const std::string& reason) {
            switch (e) {
                case Ev::Loaded:
                    OnRewardLoaded();
                    break;
                case Ev::FailedToLoad:
                    OnRewardAdFailedToLoad(reason);
                    break;
                case Ev::Opened:
                    OnRewardOpen();
                    break;
                case Ev::Closed:
                    OnRewardClose();
                    break;
                case Ev::Earned:
                    OnRewardAdEarn();
                    break;
            }
        });
    }
}

void AdmobAdsHelper::unwire(const Ref<AdPlacement>& p) {
    if (AdPlacement* a = p.get()) a->setListener(nullptr);
}

void AdmobAdsHelper::onDestroy() {
    // Waits for a handler under way on the worker, so none runs on a gone helper.
    unwire(bannerAd);
    unwire(interAd);
    unwire(rewardAd);
}

void AdmobAdsHelper::update() {
    // DoUpdate may be unset, and calling an empty function would fail.
    if (DoUpdate) DoUpdate();
}

void AdmobAdsHelper::RequestBanner() {
    if (AdPlacement* p = bannerAd.get()) p->load();
}

void AdmobAdsHelper::HideBanner() {
    // An exception from the placement is logged and does not reach the caller; the two show
    // methods do the same.
    try {
        if (AdPlacement* p = bannerAd.get()) p->destroyAd();
    } catch (const std::exception& e) {
        Log::error("HideBanner: {}", e.what());
    }
}

void AdmobAdsHelper::RequestInterstitial() {
    if (AdPlacement* p = interAd.get()) p->load();
}

void AdmobAdsHelper::ShowInterstitial() {
    try {
        if (AdPlacement* p = interAd.get()) p->show();
    } catch (const std::exception& e) {
        Log::error("ShowInterstitial: {}", e.what());
    }
}

// Both arguments are ignored; the placement already knows what to load.
void AdmobAdsHelper::CreateAndLoadRewardedAd(const std::string&, bool) {
    if (AdPlacement* p = rewardAd.get()) {
        // Lowered before the load starts, so that a Loaded event arriving quickly is not
        // overwritten.
        isLoadVideo = false;
        p->load();
    }
}

// True when the placement accepted the show; the ad is then used up and the loaded flag falls. A
// missing placement, a refusal or an exception gives false and leaves the flag as it was. The
// argument is ignored.
bool AdmobAdsHelper::ShowRewardedAd(int32_t) {
    try {
        AdPlacement* p = rewardAd.get();
        if (!p || !p->show()) return false;
        isLoadVideo = false;
        return true;
    } catch (const std::exception& e) {
        Log::error("ShowRewardedAd: {}", e.what());
        return false;
    }
}

// Failures are errors; the rest of the events are traces.
void AdmobAdsHelper::OnBannerAdFailedToLoad(const std::string& reason) {
    Log::error("Banner ad failed to load: {}", reason);
}

void AdmobAdsHelper::OnInterpolateAdFailedToLoad(const std::string& reason) {
    Log::error("Interpolate ad failed to load: {}", reason);
    if (OnInterAdFailedToLoadEvent) OnInterAdFailedToLoadEvent(reason);
}

void AdmobAdsHelper::OnInterpolateLoaded() {
    Log::info("Interpolate ad loaded");
    if (OnInterAdLoadedEvent) OnInterAdLoadedEvent();
}

void AdmobAdsHelper::OnInterpolateClose() {
    Log::info("Interpolate ad close");
    // The next ad is requested before the game's callback runs, so the reload does not depend on
    // what that callback does.
    reloadPlacement(INTER_NAME);
    if (OnInterAdCloseEvent) OnInterAdCloseEvent();
}

// Reported separately from closing, so OnRewardCloseEvent by itself does not tell the game that a
// reward was earned.
void AdmobAdsHelper::OnRewardAdEarn() {
    Log::info("Reward ad earn: ");
    if (OnRewardAdEarnEvent) OnRewardAdEarnEvent();
}

void AdmobAdsHelper::OnRewardAdFailedToLoad(const std::string& reason) {
    // Changed before the callback, so game code reading the flag there sees the new state;
    // OnRewardLoaded keeps the same order.
    isLoadVideo = false;
    Log::error("Reward ad failed to load: {}", reason);
    if (OnRewardAdFailedToLoadEvent) OnRewardAdFailedToLoadEvent(reason);
}

void AdmobAdsHelper::OnRewardLoaded() {
    isLoadVideo = true;
    Log::info("Reward ad loaded");
    if (OnRewardLoadedEvent) OnRewardLoadedEvent();
}

void AdmobAdsHelper::OnRewardClose() {
    Log::info("Reward ad close");
    reloadPlacement(REWARD_NAME);
    if (OnRewardCloseEvent) OnRewardCloseEvent();
}

void AdmobAdsHelper::OnRewardOpen() {
    if (OnRewardOpenEvent) OnRewardOpenEvent();
}

// Dropping the callbacks also frees whatever they captured. With isInit false again, a later Init
// runs in full and registers this method anew.
void AdmobAdsHelper::Reset() {
    DoUpdate = nullptr;
    bannerAd = nullptr;
    interAd = nullptr;
    rewardAd = nullptr;
    isInit = false;
    isLoadVideo = false;
    OnRewardOpenEvent = nullptr;
    OnRewardCloseEvent = nullptr;
    OnRewardLoadedEvent = nullptr;
    OnRewardAdEarnEvent = nullptr;
    OnRewardAdFailedToLoadEvent = nullptr;
    OnInterAdFailedToLoadEvent = nullptr;
    OnInterAdCloseEvent = nullptr;
    OnInterAdLoadedEvent = nullptr;
}
