// The ad network simulator on its own: settings, loads with latency and
// chance, the full-screen ads' buttons and clocks, the order of its events,
// and runs that repeat for a seed.
#include "engine/platform/AdNetwork.h"

#include <gtest/gtest.h>

#include <thread>
#include <utility>
#include <vector>

namespace {

using Ev = AdNetwork::AdEvent;

// AdNetwork is one shared object, so each test resets it before and after. The listeners hold a
// pointer to the fixture, which is why the reset in TearDown matters: none may be called once the
// fixture is gone. Tests drive time by calling step and then read `seen`.
class AdNetworkTest : public ::testing::Test {
protected:
    void SetUp() override { net().reset(); }
    void TearDown() override { net().reset(); }
    static AdNetwork& net() { return AdNetwork::get(); }

    // Every placement's events as (frame, placement, event, reason), recorded on the worker.
    struct Seen {
        // Frames count simulator steps at 60 a second, so 500 ms is 30 frames.
        int64_t frame;
        std::string placement;
        Ev event;
        std::string reason;
        // Kept so that a test can tell on which thread the listener ran.
        std::thread::id thread;
    };
    std::vector<Seen> seen;

    // The listener appends to `seen` while the test thread reads it straight after step, so the
    // tests rely on the calls being finished when step returns.
    void add(const std::string& name, AdNetwork::Format f) {
        net().addPlacement(name, f, true);
        net().setListener(name, [this, name](Ev e, const std::string& reason) {
            seen.push_back({net().frame(), name, e, reason, std::this_thread::get_id()});
        });
    }
    void configure(const std::string& settings, uint64_t seed = 1) {
        std::string error;
        auto c = AdNetwork::Config::parse(settings, error);
        // A failed ASSERT leaves only this helper, not the test that called it. The settings must
        // parse before `*c` is read below.
        ASSERT_TRUE(c) << error;
        net().configure(*c, seed, true);
    }
    static void steps(int n) {
        for (int i = 0; i < n; ++i) net().step();
    }
    // Keeps the order of arrival and drops frames and reasons, so tests can compare plain
    // sequences.
    std::vector<Ev> events(const std::string& name) const {
        std::vector<Ev> out;
        for (const Seen& s : seen)
            if (s.placement == name) out.push_back(s.event);
        return out;
    }
};

// Every key in the first text has a value that can be told apart in the result, so a key stored in
// the wrong field would show.
TEST(AdNetworkConfig, SettingsAreReadAndBadOnesNamed) {
    std::string error;
    auto c = AdNetwork::Config::parse(
        "fill=0.5,fail=0.25,latency=300,jitter=0,video=3,close=1.5,reward=after,lag=50,"
        "autoclose=2",
        error);
    ASSERT_TRUE(c) << error;
    EXPECT_FLOAT_EQ(c->fillRate, 0.5f);
    EXPECT_FLOAT_EQ(c->failureRate, 0.25f);
    EXPECT_EQ(c->latencyMs, 300);
    EXPECT_EQ(c->jitterMs, 0);
    EXPECT_FLOAT_EQ(c->videoSeconds, 3.f);
    EXPECT_FLOAT_EQ(c->interstitialCloseSeconds, 1.5f);
    EXPECT_EQ(c->rewardOrder, AdNetwork::RewardOrder::AfterClose);
    EXPECT_EQ(c->rewardLagMs, 50);
    EXPECT_FLOAT_EQ(c->autoCloseSeconds, 2.f);
    EXPECT_TRUE(AdNetwork::Config::parse("", error));  // the defaults
    // "never" is kept as -1, which cannot be mistaken for a delay of zero seconds.
    EXPECT_FLOAT_EQ(AdNetwork::Config::parse("autoclose=never", error)->autoCloseSeconds, -1.f);

    // Each pair is a bad setting and the word its error must contain. NaN needs its own case
    // because it compares false with everything, so a plain range check would let it through. A
    // key with no value is answered with the expected form, key=value.
    const std::pair<const char*, const char*> bad[] = {
        {"fill=1.5", "fill"},           {"fail=-0.1", "fail"},    {"latency=abc", "latency"},
        {"latency=-5", "latency"},      {"video=-1", "video"},    {"video=nan", "video"},
        {"reward=sometimes", "reward"}, {"colour=red", "colour"}, {"fill", "key=value"},
        {"lag=9999999", "lag"},
    };
    for (const auto& [text, named] : bad) {
        // Cleared so that a message left by the previous case cannot satisfy the search.
        error.clear();
        EXPECT_FALSE(AdNetwork::Config::parse(text, error)) << text;
        EXPECT_NE(error.find(named), std::string::npos) << text << ": " << error;
    }
}

TEST_F(AdNetworkTest, ALoadCompletesAfterItsLatencyOnTheWorkerThread) {
    configure("latency=500,jitter=0");  // 30 frames
    add("v", AdNetwork::Format::Rewarded);
    net().load("v");
    net().load("v");  // the same request
    // One frame short of the 30, to show that the result does not come early.
    steps(29);
    EXPECT_TRUE(seen.empty());
    EXPECT_FALSE(net().isLoaded("v"));
    steps(1);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].event, Ev::Loaded);
    EXPECT_EQ(seen[0].frame, 30);
    EXPECT_NE(seen[0].thread, std::this_thread::get_id());
    EXPECT_TRUE(net().isLoaded("v"));
    // Both calls to load are counted as requests, but they share one result, so a single Loaded
    // arrives.
    EXPECT_EQ(net().counts().requests, 2);
    EXPECT_EQ(net().counts().loaded, 1);
}

TEST_F(AdNetworkTest, NoFillAndNetworkErrorsAreFailedLoads) {
    // A fill rate of 0 and a failure rate of 1 leave nothing to chance, so the seed does not
    // matter.
    for (const auto& [settings, reason] :
         {std::pair{"fill=0,latency=0,jitter=0", "No fill"},
          std::pair{"fail=1,latency=0,jitter=0", "Network error"}}) {
        net().reset();
        seen.clear();
        configure(settings);
        add("b", AdNetwork::Format::Banner);
        net().load("b");
        // Even with no latency the result is delivered by a step, not inside load.
        steps(1);
        ASSERT_EQ(seen.size(), 1u) << settings;
        EXPECT_EQ(seen[0].event, Ev::FailedToLoad);
        EXPECT_EQ(seen[0].reason, reason);
        EXPECT_FALSE(net().isLoaded("b"));
        EXPECT_FALSE(net().show("b"));
        EXPECT_EQ(net().view().banner, "");
    }
}

TEST_F(AdNetworkTest, ABannerShowsWhenLoadedAndGoesWhenDestroyed) {
    configure("latency=0,jitter=0");
    add("b", AdNetwork::Format::Banner);
    net().load("b");
    steps(1);
    // A banner needs no call to show: being loaded is enough to put it on view.
    EXPECT_EQ(net().view().banner, "b");
    net().destroy("b");
    EXPECT_EQ(net().view().banner, "");
    net().load("b");
    net().destroy("b");  // a request under way is dropped with the banner
    // More steps than the dropped request needed, so a late Loaded would have turned up by now.
    steps(5);
    EXPECT_EQ(events("b"), std::vector<Ev>{Ev::Loaded});
    EXPECT_EQ(net().view().banner, "");
}

TEST_F(AdNetworkTest, TheInterstitialCanBeClosedAfterTwoSeconds) {
    configure("latency=0,jitter=0");
    add("i", AdNetwork::Format::Interstitial);
    net().load("i");
    steps(1);
    ASSERT_TRUE(net().show("i"));
    EXPECT_FALSE(net().isLoaded("i"));  // an ad is shown once
    steps(1);
    EXPECT_EQ(events("i"), (std::vector<Ev>{Ev::Loaded, Ev::Opened}));
    steps(118);  // 119 frames since it opened
    EXPECT_FALSE(net().view().closable);
    // One frame, 1/60 s, is left of the two seconds, and the countdown rounds up, so it reads 1
    // until the button works.
    EXPECT_EQ(net().view().secondsLeft, 1);
    EXPECT_FALSE(net().closeFront());
    EXPECT_TRUE(net().view().hasFront);
    steps(1);
    EXPECT_TRUE(net().view().closable);
    EXPECT_FALSE(net().skipVideo());  // not this ad's button
    EXPECT_TRUE(net().view().hasFront);
    EXPECT_TRUE(net().closeFront());
    // The view changes at once, while the Closed event waits for the next step.
    EXPECT_FALSE(net().view().hasFront);
    steps(1);
    EXPECT_EQ(events("i"), (std::vector<Ev>{Ev::Loaded, Ev::Opened, Ev::Closed}));
}

TEST_F(AdNetworkTest, AVideoCountsDownCanBeSkippedAndRewardsAtItsEnd) {
    configure("latency=0,jitter=0,video=5");
    add("v", AdNetwork::Format::Rewarded);
    net().load("v");
    steps(1);
    ASSERT_TRUE(net().show("v"));
    // The loaded ad was used up by the first show, and it is still in front.
    EXPECT_FALSE(net().show("v"));
    steps(150);
    AdNetwork::View half = net().view();
    // 150 of 300 frames leave 2.5 seconds, shown as 3.
    EXPECT_EQ(half.secondsLeft, 3);
    EXPECT_FLOAT_EQ(half.videoProgress, 0.5f);
    EXPECT_TRUE(half.skippable);
    EXPECT_FALSE(half.closable);
    EXPECT_FALSE(net().closeFront());  // only the skip button during the countdown
    steps(150);
    EXPECT_EQ(events("v"), (std::vector<Ev>{Ev::Loaded, Ev::Opened, Ev::Earned}));
    EXPECT_EQ(seen.back().frame, 301);  // opened at frame 1, 300 frames of video
    // Once the countdown has ended the skip button gives way to the close button.
    EXPECT_FALSE(net().skipVideo());
    EXPECT_TRUE(net().closeFront());
    steps(1);
    EXPECT_EQ(events("v").back(), Ev::Closed);

    // A skipped video earns nothing.
    net().load("v");
    steps(1);
    ASSERT_TRUE(net().show("v"));
    steps(10);
    EXPECT_TRUE(net().skipVideo());
    // Runs well past the 300 frames of the video, so a reward still to come would show. Nothing
    // calls closeFront here: the skip closes the ad by itself.
    steps(400);
    const std::vector<Ev> all = events("v");
    EXPECT_EQ(std::vector<Ev>(all.end() - 3, all.end()),
              (std::vector<Ev>{Ev::Loaded, Ev::Opened, Ev::Closed}));
    EXPECT_EQ(net().counts().skips, 1);
    // The one reward is from the first video, watched to its end.
    EXPECT_EQ(net().counts().rewards, 1);
}

TEST_F(AdNetworkTest, ALateRewardComesBeforeTheNextVideoIsReportedLoaded) {
    // The video takes 60 frames and the reward comes 1000 ms, another 60 frames, after the close.
    configure("latency=0,jitter=0,video=1,reward=after,lag=1000");
    add("v", AdNetwork::Format::Rewarded);
    net().load("v");
    steps(1);
    ASSERT_TRUE(net().show("v"));
    steps(60);
    ASSERT_TRUE(net().closeFront());
    // With no latency this load could be answered on the next step, yet its Loaded must wait for
    // the reward still owed.
    net().load("v");  // the reload that follows a close
    steps(100);
    const std::vector<Ev> all = events("v");
    ASSERT_GE(all.size(), 5u);
    EXPECT_EQ(std::vector<Ev>(all.end() - 3, all.end()),
              (std::vector<Ev>{Ev::Closed, Ev::Earned, Ev::Loaded}));
    // The last event is Loaded, so the one before it is the reward.
    EXPECT_EQ(seen[seen.size() - 2].frame, 61 + 60);  // closed at frame 61, then the lag
}

TEST_F(AdNetworkTest, AFinishedVideoClosesByItselfWhenAsked) {
    configure("latency=0,jitter=0,video=1,autoclose=0.5");
    add("v", AdNetwork::Format::Rewarded);
    net().load("v");
    steps(1);
    ASSERT_TRUE(net().show("v"));
    // The video ends after 60 frames and closes 30 later, so frame 89 is the last with the ad in
    // front.
    steps(89);
    EXPECT_TRUE(net().view().hasFront);
    steps(1);
    EXPECT_FALSE(net().view().hasFront);
}

TEST_F(AdNetworkTest, RunsRepeatForASeedAndDifferForAnother) {
    // Starts from a full reset, so a run depends on its seed and not on the runs before it.
    const auto run = [this](uint64_t seed) {
        net().reset();
        seen.clear();
        configure("fill=0.6,fail=0.2,latency=200,jitter=300", seed);
        add("b", AdNetwork::Format::Banner);
        std::vector<std::pair<int64_t, std::string>> out;
        for (int i = 0; i < 40; ++i) {
            net().load("b");
            // 40 frames are about 667 ms, longer than the 200 ms latency plus 300 ms jitter, so a
            // request is answered before the next is made.
            steps(40);
        }
        for (const Seen& s : seen) out.emplace_back(s.frame, s.reason);
        return out;
    };
    const auto a = run(5);
    EXPECT_EQ(a, run(5));
    EXPECT_NE(a, run(6));
    size_t failed = 0;
    // A reason is given only with a failure, so a non-empty one counts as a failed load. The
    // bounds are wide and only rule out runs where chance has hardly any effect.
    for (const auto& [frame, reason] : a) failed += !reason.empty();
    EXPECT_GT(failed, 5u);
    EXPECT_LT(failed, 35u);
}

TEST_F(AdNetworkTest, ARemovedPlacementIsNeverCalledAgain) {
    configure("latency=0,jitter=0");
    add("v", AdNetwork::Format::Rewarded);
    net().load("v");
    net().removePlacement("v");
    // With no latency the result would have come within these steps if the request had outlived
    // its placement.
    steps(3);
    EXPECT_TRUE(seen.empty());
    EXPECT_FALSE(net().show("v"));
}

}  // namespace
