// The ad network adapter against the simulator, its events raised on the
// simulator's worker thread: one outcome per rewarded video, the grace count,
// the ready flag, the retries, and the order of delivery.
#include "game/ads/AdmobAdsManager.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "support/AdsFixture.h"

namespace {

struct Outcome {
    int64_t frame;
    bool flag;
    int32_t kind;
};

class AdmobAdsManagerTest : public AdsWorldTest {
protected:
    std::vector<Outcome> closes;

    // The scene, the front's wiring as the start-up does it, a recorder of the
    // video outcomes, and a loaded video.
    void start(const AdNetwork::Config& config) {
        makeScene(config);
        AdsWrap::Init();
        adapter().OnVideoClose.add([this](bool flag, int32_t kind) {
            closes.push_back({network().frame(), flag, kind});
        });
        frameUntil([] { return AdsManager::inst().IsReadyVideo(); });
        ASSERT_TRUE(front().IsReadyVideo());
    }
    // Plays a video of `kind` up to the end of its countdown.
    void watch(int32_t kind) {
        ASSERT_TRUE(front().ShowVedio(kind));
        frameUntil([] { return AdNetwork::get().view().closable; });
        ASSERT_TRUE(network().view().closable);
    }
};

TEST_F(AdmobAdsManagerTest, RewardThenCloseGivesOneTrueOutcomeAtTheNextStep) {
    start(quick());
    std::thread::id earnedOn;
    const auto earn = AdmobAdsHelper::OnRewardAdEarnEvent;
    AdmobAdsHelper::OnRewardAdEarnEvent = [&earnedOn, earn] {
        earnedOn = std::this_thread::get_id();
        earn();
    };
    watch(2);
    // The reward came with the end of the countdown; its outcome was delivered
    // by the step that followed it.
    ASSERT_EQ(closes.size(), 1u);
    EXPECT_TRUE(closes[0].flag);
    EXPECT_EQ(closes[0].kind, 2);
    EXPECT_EQ(closes[0].frame, network().frame());
    EXPECT_NE(earnedOn, std::this_thread::get_id());
    tap(AdNetwork::kCloseVideoPath);
    frame(100);
    EXPECT_EQ(closes.size(), 1u);
    EXPECT_FALSE(adapter().isEarn);
    EXPECT_FALSE(adapter().isClosedVideo);
}

TEST_F(AdmobAdsManagerTest, CloseThenRewardTenFramesLaterGivesOneTrue) {
    AdNetwork::Config c = quick();
    c.rewardOrder = AdNetwork::RewardOrder::AfterClose;
    c.rewardLagMs = 183;  // 11 frames after the tap: 10 after the close reaches the adapter
    start(c);
    watch(1);
    EXPECT_TRUE(closes.empty());
    tap(AdNetwork::kCloseVideoPath);
    frame();  // the network raises the close
    const int64_t closed = network().frame();
    EXPECT_TRUE(adapter().isClosedVideo);
    frame(9);
    EXPECT_TRUE(closes.empty());
    frame(1);
    ASSERT_EQ(closes.size(), 1u);
    EXPECT_TRUE(closes[0].flag);
    EXPECT_EQ(closes[0].frame, closed + 10);
    EXPECT_FALSE(adapter().isClosedVideo);  // the grace count stopped
    frame(100);
    EXPECT_EQ(closes.size(), 1u);
}

TEST_F(AdmobAdsManagerTest, CloseWithoutRewardGivesFalseAtTheFiftyFirstStep) {
    start(quick());  // the reload (6 frames) lands inside the grace count
    ASSERT_TRUE(front().ShowVedio(0));
    frame(30);
    tap(AdNetwork::kSkipVideoPath);
    frame();  // the network raises the close, and the grace count takes its first step
    const int64_t closed = network().frame();
    bool readyBeforeOutcome = false;
    for (int i = 2; i <= 50; ++i) {
        frame();
        readyBeforeOutcome = readyBeforeOutcome || front().IsReadyVideo();
    }
    EXPECT_TRUE(closes.empty());
    EXPECT_TRUE(readyBeforeOutcome);
    frame();
    ASSERT_EQ(closes.size(), 1u);
    EXPECT_FALSE(closes[0].flag);
    EXPECT_EQ(closes[0].kind, 0);
    EXPECT_EQ(closes[0].frame, closed + 50);
    frame(200);
    EXPECT_EQ(closes.size(), 1u);
}

TEST_F(AdmobAdsManagerTest, ARewardAfterTheGraceCountIsDroppedNotPaidTwice) {
    AdNetwork::Config c = quick();
    c.rewardOrder = AdNetwork::RewardOrder::AfterClose;
    c.rewardLagMs = 3000;
    start(c);
    watch(4);
    tap(AdNetwork::kCloseVideoPath);
    frame(300);
    EXPECT_EQ(network().counts().rewards, 1);  // the network did pay, too late
    ASSERT_EQ(closes.size(), 1u);
    EXPECT_FALSE(closes[0].flag);
}

TEST_F(AdmobAdsManagerTest, TheReadyFlagFollowsTheVideoThatCanBeShown) {
    start(quick());
    ASSERT_TRUE(front().ShowVedio(1));
    EXPECT_FALSE(front().IsReadyVideo());  // the video is used up
    EXPECT_FALSE(front().ShowVedio(1));
    frame(400);
    EXPECT_EQ(network().counts().shows, 1);
    tap(AdNetwork::kCloseVideoPath);
    frameUntil([] { return AdsManager::inst().IsReadyVideo(); }, 50);
    EXPECT_TRUE(front().IsReadyVideo());  // the reload that follows the close

    // A reload that fails leaves it false, and says so.
    std::vector<bool> loads;
    adapter().OnVideoLoad.add([&loads](bool ok, int32_t) { loads.push_back(ok); });
    AdNetwork::Config noFill = quick();
    noFill.fillRate = 0.f;
    network().configure(noFill, 7, true);
    front().LoadVedio(true, true);
    EXPECT_FALSE(front().IsReadyVideo());
    frame(10);
    EXPECT_FALSE(front().IsReadyVideo());
    EXPECT_EQ(loads, std::vector<bool>{false});  // reported at once, not retried
}

TEST_F(AdmobAdsManagerTest, SixInterstitialFailuresRetryFiveTimesWithGrowingWaits) {
    AdNetwork::Config c = quick();
    c.failureRate = 1.f;
    c.latencyMs = 0;
    start(quick());
    network().configure(c, 7, true);
    std::vector<bool> loads;
    adapter().OnInterstitialLoad.add([&loads](bool ok, int32_t) { loads.push_back(ok); });
    std::vector<int64_t> requests;
    int64_t seen = network().counts().requests;
    front().LoadInterstitial();
    for (int i = 0; i < 2000 && loads.empty(); ++i) {
        if (network().counts().requests != seen) {
            seen = network().counts().requests;
            requests.push_back(network().frame());
        }
        frame();
    }
    ASSERT_EQ(loads, std::vector<bool>{false});
    ASSERT_EQ(requests.size(), 6u);  // the first request and five retries
    for (size_t i = 1; i < requests.size(); ++i) {
        const int64_t wait = requests[i] - requests[i - 1];
        EXPECT_GE(wait, AdmobAdsManager::RETRY_FIRST_WAIT << (i - 1)) << i;
        EXPECT_LE(wait, (AdmobAdsManager::RETRY_FIRST_WAIT << (i - 1)) + 2) << i;
    }
    // Out of retries: the next failure is reported at once.
    front().LoadInterstitial();
    frame(2);
    EXPECT_EQ(loads, (std::vector<bool>{false, false}));

    // A load that works gives the next failures their retries again.
    network().configure(quick(), 7, true);
    front().LoadInterstitial();
    frameUntil([&loads] { return loads.size() == 3; }, 50);
    EXPECT_EQ(loads.back(), true);
    EXPECT_EQ(adapter().curReloadTimesInter, 0);
    network().configure(c, 7, true);
    front().LoadInterstitial();
    frame(5);
    EXPECT_EQ(loads.size(), 3u);  // retrying, not reported
    EXPECT_EQ(adapter().curReloadTimesInter, 1);
}

TEST_F(AdmobAdsManagerTest, TwoOutcomesOfOneFrameComeInOrderWithTheCurrentKind) {
    start(quick());
    std::vector<std::pair<const char*, int32_t>> got;
    adapter().OnInterstitialLoad.add([&got](bool, int32_t k) { got.push_back({"inter", k}); });
    adapter().OnVideoLoad.add([&got](bool, int32_t k) { got.push_back({"video", k}); });
    std::thread sdk([] {
        AdmobAdsManager::inst().HandleInterAdLoaded();
        AdmobAdsManager::inst().HandleRewardedAdLoaded();
    });
    sdk.join();
    adapter().videoType = 3;
    frame();
    ASSERT_EQ(got.size(), 2u);
    EXPECT_STREQ(got[0].first, "inter");
    EXPECT_STREQ(got[1].first, "video");
    EXPECT_EQ(got[0].second, 3);
    EXPECT_EQ(got[1].second, 3);
    EXPECT_TRUE(adapter().callBackList.empty());
}

TEST_F(AdmobAdsManagerTest, ANewVideoWhileTheLastOnesGraceCountRunsEndsItWithoutReward) {
    start(quick());
    ASSERT_TRUE(front().ShowVedio(0));
    frame(10);
    tap(AdNetwork::kSkipVideoPath);
    frameUntil([] { return AdsManager::inst().IsReadyVideo(); }, 50);
    ASSERT_TRUE(adapter().isClosedVideo);
    ASSERT_TRUE(front().ShowVedio(2));
    frame();
    ASSERT_EQ(closes.size(), 1u);
    EXPECT_FALSE(closes[0].flag);
    frameUntil([] { return AdNetwork::get().view().closable; });
    ASSERT_EQ(closes.size(), 2u);
    EXPECT_TRUE(closes[1].flag);
    EXPECT_EQ(closes[1].kind, 2);
}

TEST_F(AdmobAdsManagerTest, ACallbackMayCallTheManagerAgain) {
    start(quick());
    int delivered = 0;
    adapter().OnVideoClose.add([&delivered](bool flag, int32_t) {
        ++delivered;
        if (flag) AdmobAdsManager::inst().callSkipVideo();  // queued into the same pass
    });
    watch(1);
    EXPECT_EQ(delivered, 2);
}

TEST_F(AdmobAdsManagerTest, ASecondInitWiresNothingTwice) {
    start(quick());
    adapter().Init(std::nullopt, 3);
    EXPECT_EQ(adapter().reloadMaxTimes, 3);
    EXPECT_EQ(adapter().OnVideoClose.size(), 2u);  // the front's and this test's
    watch(1);
    EXPECT_EQ(closes.size(), 1u);
    EXPECT_EQ(AdsWrap::finishedCount, 1);
}

}  // namespace
