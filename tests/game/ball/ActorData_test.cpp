// The ball's numbers: growth and shrink in single precision, difficulty speed, events.
#include "game/ball/ActorData.h"

#include <gtest/gtest.h>

#include "game/ball/ActorExtCtrlData.h"
#include "game/ball/SizeChangeData.h"
#include "game/ball/SpeedData.h"
#include "game/track/LvlMgr.h"
#include "support/Fixture.h"

namespace {

// Records the payloads of both change events in the order they arrive, so a test can check the
// last value as well as whether an event came at all.
class ActorDataTest : public WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        // The tests below count on the tuned rule this sets: a step every 20 blocks, a factor of
        // 1.02 and a limit of 2.0.
        ActorExtCtrlData::inst().Init();
        EventBroader::inst().AddEvent(ActorData::ON_SIZE_CHANGE,
                                      EventBroader::Listener([this](const std::any& p) {
                                          // any_cast needs the exact payload type and throws on
                                          // another one, so a changed event payload shows up here
                                          // at once.
                                          sizes.push_back(std::any_cast<SizeChangeData>(p));
                                      }));
        EventBroader::inst().AddEvent(ActorData::ON_SPEED_CHANGE,
                                      EventBroader::Listener([this](const std::any& p) {
                                          speeds.push_back(std::any_cast<SpeedData>(p).speed);
                                      }));
    }
    // Blocks go in one at a time, as in play, so each growth threshold on the way is met.
    void collect(ActorData& d, int n) {
        for (int i = 0; i < n; ++i) d.addCoin();
    }
    std::vector<SizeChangeData> sizes;
    std::vector<float> speeds;
};

TEST_F(ActorDataTest, StartUpRetunesTheGrowthRuleAndDisposingTheTableRestoresIt) {
    EXPECT_EQ(ActorData::MAX_SIZE, 2.0f);
    EXPECT_EQ(ActorData::BIGGER_COUNT, 20);
    EXPECT_EQ(ActorData::BIGGER_SIZE, 1.02f);
    const ActorExtCtrlData& ext = ActorExtCtrlData::inst();
    EXPECT_EQ(ext.crashFlyGunShi, 2.0f);
    EXPECT_EQ(ext.crashFlyChuizi, 2.0f);
    EXPECT_EQ(ext.crashHillNoDeadSize, 2.0f);
    // The growth rule lives in statics, not in the table object, so disposing has to write the old
    // values back.
    ActorExtCtrlData::inst().Dispose();
    EXPECT_EQ(ActorData::MAX_SIZE, 1.4f);
    EXPECT_EQ(ActorData::BIGGER_COUNT, 300);
    ActorExtCtrlData::inst();  // untuned until Init
    EXPECT_EQ(ActorData::BIGGER_SIZE, 1.2f);
}

TEST_F(ActorDataTest, ResetStartsARunAndAnnouncesSizeAndSpeed) {
    ActorData d;
    // Dirty values first, so that the zeros after the reset prove it clears them.
    d.xMoveSpeed = 3;
    d.coinCount = 9;
    d.reset();
    EXPECT_EQ(d.ballSize, 1.0f);
    EXPECT_EQ(d.ballColSize, 0.4f);
    EXPECT_EQ(d.moveSpeed, 24.f);
    EXPECT_EQ(d.xMoveSpeed, 0.f);
    EXPECT_EQ(d.coinCount, 0.f);
    EXPECT_EQ(d.nextBiggerCount, 20);
    ASSERT_EQ(sizes.size(), 1u);
    EXPECT_FALSE(sizes[0].isSub);
    EXPECT_EQ(speeds, std::vector<float>{24.f});
}

TEST_F(ActorDataTest, BlocksGrowTheBallBy2PercentEvery20UpToTheOvershootPastTwo) {
    ActorData d;
    d.reset();
    collect(d, 19);
    EXPECT_EQ(d.ballSize, 1.0f);
    d.addCoin();
    EXPECT_EQ(d.ballSize, 1.02f);
    collect(d, 20);
    EXPECT_EQ(d.ballSize, 1.02f * 1.02f);
    EXPECT_NEAR(d.ballSize, 1.0404f, 1e-6f);
    // Step 35 leaves the ball at about 1.99989, still under 2.0, so one more step is allowed and
    // carries it to 2.039886. The limit is compared before growing and does not clamp the result.
    collect(d, 680);  // 720 in all: 36 steps
    EXPECT_FLOAT_EQ(d.ballSize, 2.0398860f);
    EXPECT_EQ(d.nextBiggerCount, 740);  // step 36 came at 720 and set the next one
    const size_t events = sizes.size();
    // Blocks are still counted at the limit, but the next threshold stays put at 740.
    collect(d, 20);  // the 740th changes nothing: the ball is at its maximum
    EXPECT_FLOAT_EQ(d.ballSize, 2.0398860f);
    EXPECT_EQ(d.coinCount, 740.f);
    EXPECT_EQ(d.nextBiggerCount, 740);
    EXPECT_EQ(sizes.size(), events);
}

TEST_F(ActorDataTest, AHitAtTheLargestSizeShrinksItAndLosesTheProgressOfTheStep) {
    ActorData d;
    d.reset();
    collect(d, 730);
    ASSERT_FLOAT_EQ(d.ballSize, 2.0398860f);
    // The count falls back to the start of the current step: 730 becomes 740 - 20 = 720, while the
    // threshold stays at 740. The next growth therefore takes a full 20 blocks again.
    d.subSize();
    // 2.0398860 x 0.7692308 in single precision.
    EXPECT_EQ(d.ballSize, 2.0398860f * 0.7692308f);
    EXPECT_FLOAT_EQ(d.ballSize, 1.5691431f);
    EXPECT_EQ(d.coinCount, 720.f);
    EXPECT_EQ(d.nextBiggerCount, 740);
    EXPECT_TRUE(sizes.back().isSub);
    collect(d, 19);
    EXPECT_FLOAT_EQ(d.ballSize, 1.5691431f);
    d.addCoin();  // 20 blocks after the hit
    EXPECT_FLOAT_EQ(d.ballSize, 1.5691431f * 1.02f);
}

TEST_F(ActorDataTest, AHitNeverShrinksBelowTheStartSize) {
    ActorData d;
    d.reset();
    const size_t events = sizes.size();
    d.addCoin();
    d.subSize();  // at 1.0: nothing, not even an event
    EXPECT_EQ(d.ballSize, 1.0f);
    EXPECT_EQ(d.coinCount, 1.f);
    EXPECT_EQ(sizes.size(), events);
    // With the block from before this makes 40, two steps of growth.
    collect(d, 39);
    ASSERT_NEAR(d.ballSize, 1.0404f, 1e-6f);
    d.subSize();  // 0.8003 would be below the floor
    EXPECT_EQ(d.ballSize, 1.0f);
}

TEST_F(ActorDataTest, DifficultyRaisesTheSpeedUntilTheNextReset) {
    ActorData d;
    d.reset();
    // Each difficulty level adds 6 to the base speed of 24, counted from level 1: level 3 gives 24
    // + 2 * 6 = 36.
    for (const auto& [hard, speed] : {std::pair{2, 30.f}, {3, 36.f}, {4, 42.f}}) {
        EventBroader::inst().BroadEvent(LvlMgr::ON_HARD_CHANGE, int32_t{hard});
        EXPECT_EQ(d.moveSpeed, speed);
        EXPECT_EQ(speeds.back(), speed);
    }
    d.reset();
    EXPECT_EQ(d.moveSpeed, 24.f);
    // One subscription per object however often it is reset.
    EXPECT_EQ(EventBroader::inst().ListenerCount(LvlMgr::ON_HARD_CHANGE), 1u);
}

TEST_F(ActorDataTest, ChangesThatIncludeTheOriginMoveTheStartValues) {
    ActorData d;
    // The last argument also writes the static start value. Since reset reads those statics, the
    // run begins at 1.3 and 30 instead of 1.0 and 24.
    d.setBallSize(1.3f, false, true);
    d.setBallSpeed(30.f, true);
    EXPECT_EQ(ActorData::BALL_START_SIZE, 1.3f);
    EXPECT_EQ(ActorData::MOVE_SPEED, 30.f);
    d.reset();
    EXPECT_EQ(d.ballSize, 1.3f);
    EXPECT_EQ(d.moveSpeed, 30.f);
}

}  // namespace
