// The ads front and the screens' video gate against the simulator: the
// networks without adapter, the reward slots, the initialisation on the spot,
// and a stress run of a thousand videos with the network's events racing the
// game's frames.
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <thread>
#include <vector>

#include "game/ads/AdsManager.h"
#include "game/ads/PublishMgr.h"
#include "support/AdsFixture.h"

namespace {

class AdsFrontTest : public AdsWorldTest {
protected:
    std::vector<std::string> tips;
    void SetUp() override {
        AdsWorldTest::SetUp();
        UITools::ShowTip = [this](const std::string& key) { tips.push_back(key); };
    }
    void TearDown() override {
        UITools::ShowTip = nullptr;  // the hook this test put in
        AdsWorldTest::TearDown();
    }
};

TEST_F(AdsFrontTest, NoVideoMeansTheTipANewLoadAndNoReward) {
    makeScene(quick(), false);
    AdsWrap::Init();
    frame();
    int paid = 0;
    const int64_t requests = network().counts().requests;
    UITools::LookAdsDo(4, [&paid] { ++paid; });
    EXPECT_EQ(tips, std::vector<std::string>{UITools::NO_VIDEO_KEY});
    EXPECT_EQ(network().counts().requests, requests + 1);  // a video for the next try
    EXPECT_FALSE(AdsWrap::OnLoadAd);
    EXPECT_EQ(network().counts().shows, 0);
    frame(20);
    EXPECT_EQ(paid, 0);
    EXPECT_TRUE(front().IsReadyVideo());
}

TEST_F(AdsFrontTest, OnlyTheAwaitedKindPaysAndOnlyOnce) {
    makeScene(quick());
    AdsWrap::Init();
    frameUntil([] { return AdsManager::inst().IsReadyVideo(); });
    int paidFirst = 0, paid = 0;
    UITools::LookAdsDo(1, [&paidFirst] { ++paidFirst; });
    frame(10);
    network().skipVideo();
    frameUntil([] { return AdsManager::inst().IsReadyVideo(); });
    UITools::LookAdsDo(4, [&paid] { ++paid; });  // replaces the first, unpaid slot
    front().OnFinshAdsVedio(3);
    EXPECT_EQ(paid, 0);
    front().OnFinshAdsVedio(4);
    EXPECT_EQ(paid, 1);
    front().OnFinshAdsVedio(4);  // a second "finished" finds the slot empty
    EXPECT_EQ(paid, 1);
    front().OnFinshAdsVedio(1);
    EXPECT_EQ(paidFirst, 0);
    EXPECT_FALSE(AdsWrap::OnLoadAd);
}

TEST_F(AdsFrontTest, ClosedAndSkippedVideosReachTheSkipSlot) {
    makeScene(quick());
    AdsWrap::Init();
    std::vector<int32_t> skipped;
    AdsWrap::OnLoadAdSkip = [&skipped](int32_t k) { skipped.push_back(k); };
    front().OnSkipAdsVedio(2);
    front().OnFailAdsEvent(3);  // nobody listens to failures
    EXPECT_EQ(skipped, std::vector<int32_t>{2});
}

TEST_F(AdsFrontTest, ABannerOnAdmobBeforeInitInitialisesItAndRestoresTheNetwork) {
    makeScene(quick(), false);
    frame();
    front().adsTyp = AdsType::Vungle;
    ASSERT_FALSE(front().isInits[0]);
    front().ShowBanner(AdsType::Admob);
    EXPECT_TRUE(front().isInits[0]);
    EXPECT_TRUE(adapter().isInit);
    EXPECT_EQ(front().adsTyp, AdsType::Vungle);
    frame(10);
    EXPECT_EQ(network().view().banner, AdmobAdsHelper::BANNER_NAME);
    front().HideBanner();  // on Vungle: nothing
    EXPECT_EQ(network().view().banner, AdmobAdsHelper::BANNER_NAME);
    front().HideBanner(AdsType::Admob);
    EXPECT_EQ(network().view().banner, "");
    EXPECT_EQ(front().adsTyp, AdsType::Vungle);
}

TEST_F(AdsFrontTest, ASecondInitChangesNothing) {
    makeScene(quick());
    AdsWrap::Init();
    front().Init(AdsType::Admob, true, true);
    AdsWrap::Init();
    EXPECT_FALSE(front().isChildren);
    EXPECT_FALSE(front().isTest);
    EXPECT_EQ(adapter().OnVideoClose.size(), 1u);
    front().adsTyp = AdsType::YouMi;
    front().Init(AdsType::Admob);
    EXPECT_EQ(front().adsTyp, AdsType::YouMi);
    front().adsTyp = AdsType::Admob;

    frameUntil([] { return AdsManager::inst().IsReadyVideo(); });
    int paid = 0;
    UITools::LookAdsDo(0, [&paid] { ++paid; });
    frameUntil([] { return AdNetwork::get().view().closable; });
    EXPECT_EQ(paid, 1);
    EXPECT_EQ(AdsWrap::finishedCount, 1);
}

TEST_F(AdsFrontTest, NetworksWithoutAdapterDoNothing) {
    makeScene(quick());
    AdsWrap::Init();
    frameUntil([] { return AdsManager::inst().IsReadyVideo(); });
    for (AdsType t : {AdsType::Ads, AdsType::YouMi, AdsType::Vungle}) {
        front().Init(t, true);
        EXPECT_EQ(front().adsTyp, t);
        EXPECT_TRUE(front().ShowVedio(2));  // "played", with no video and no outcome
        EXPECT_FALSE(front().IsReadyVideo());
        front().ShowBanner();
        front().LoadInterstitial();
        front().ShowIntersAds();
        front().LoadVedio(true, true);
    }
    EXPECT_TRUE(front().isChildren);  // once true it stays true
    frame(20);
    EXPECT_EQ(network().counts().shows, 0);
    EXPECT_EQ(network().counts().requests, 1);  // the first frame's video only
    EXPECT_EQ(network().view().banner, "");
    PublishMgr::inst().Init();
    PublishMgr::inst().TrackEvent("start");
}

TEST_F(AdsFrontTest, TheInterstitialShowsAndReloadsAfterItsClose) {
    makeScene(quick());
    AdsWrap::Init();
    std::vector<bool> loads;
    adapter().OnInterstitialLoad.add([&loads](bool ok, int32_t) { loads.push_back(ok); });
    frame();
    front().LoadInterstitial();
    frame(10);
    ASSERT_EQ(loads, std::vector<bool>{true});
    front().ShowIntersAds();
    frame(60);
    tap(AdNetwork::kCloseInterstitialPath);  // not yet: the button comes after 2 s
    EXPECT_TRUE(network().view().hasFront);
    frame(60);
    tap(AdNetwork::kCloseInterstitialPath);
    EXPECT_FALSE(network().view().hasFront);
    frame(10);
    EXPECT_EQ(loads, (std::vector<bool>{true, true}));
}

// A thousand videos: the player skips some and closes others at random
// moments; the network rewards before or after the close at random, with lags
// on both sides of the grace count, and raises its events on its worker while
// the game's frames run on. Every show must end in exactly one outcome, a
// skipped video never pays, and no video pays twice.
TEST_F(AdsFrontTest, AThousandVideosEachEndInExactlyOneOutcome) {
    AdNetwork::Config c;
    c.latencyMs = 30;
    c.jitterMs = 120;
    c.videoSeconds = 0.2f;  // 12 frames
    c.rewardOrder = AdNetwork::RewardOrder::Random;
    c.rewardLagMs = 600;  // up to 1.2 s: some come after the grace count
    makeScene(c, true, false, 300);
    AdsWrap::Init();

    constexpr int kVideos = 1000;
    std::mt19937 player(99);
    std::vector<int> outcomes(kVideos, 0), pays(kVideos, 0);
    std::vector<bool> skipped(kVideos, false);
    int shown = 0;  // videos put on the screen
    int stray = 0;  // outcomes with no video waiting for one
    bool waiting = false;
    int skipAt = -1, closeDelay = 0, framesIn = 0;
    AdsWrap::OnLoadAdSkip = [&](int32_t) {
        if (!waiting) {
            ++stray;
            return;
        }
        ++outcomes[shown - 1];
        waiting = false;
    };
    int64_t frames = 0;
    while (shown < kVideos || waiting) {
        ASSERT_LT(++frames, 2'000'000) << "stuck after " << shown << " videos";
        const AdNetwork::View v = network().view();
        if (!waiting && shown < kVideos && !v.hasFront && front().IsReadyVideo()) {
            const int index = shown;
            ++shown;
            waiting = true;
            UITools::LookAdsDo(index % 5, [&, index] {
                ++pays[index];
                if (waiting && index == shown - 1) {
                    ++outcomes[index];
                    waiting = false;
                } else {
                    ++stray;
                }
            });
            ASSERT_TRUE(network().view().hasFront);
            skipAt = std::uniform_int_distribution<int>(0, 2)(player) == 0
                         ? std::uniform_int_distribution<int>(1, 11)(player)
                         : -1;
            closeDelay = std::uniform_int_distribution<int>(0, 20)(player);
            framesIn = 0;
        } else if (v.hasFront) {
            ++framesIn;
            if (skipAt >= 0 && framesIn >= skipAt && v.skippable) {
                skipped[shown - 1] = network().skipVideo();
                skipAt = -1;
            } else if (v.closable && framesIn >= 12 + closeDelay) {
                network().closeFront();
            }
        }
        frame();
        if (frames % 3 == 0) std::this_thread::sleep_for(std::chrono::microseconds(20));
    }
    frame(200);  // late rewards still on their way
    network().reset();

    EXPECT_EQ(stray, 0);
    int paidVideos = 0, skips = 0;
    for (int i = 0; i < kVideos; ++i) {
        EXPECT_EQ(outcomes[i], 1) << "video " << i;
        EXPECT_LE(pays[i], 1) << "video " << i;
        if (skipped[i]) {
            ++skips;
            EXPECT_EQ(pays[i], 0) << "skipped video " << i;
        }
        paidVideos += pays[i];
    }
    EXPECT_EQ(AdsWrap::finishedCount, paidVideos);
    EXPECT_EQ(AdsWrap::finishedCount + AdsWrap::skipCount, kVideos);
    // Both kinds of outcome and both reward orders happened.
    EXPECT_GT(skips, 100);
    EXPECT_GT(paidVideos, 100);
    EXPECT_GT(kVideos - skips - paidVideos, 10);  // watched, but the reward came too late
}

}  // namespace
