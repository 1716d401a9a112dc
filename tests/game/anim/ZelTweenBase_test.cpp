// Timing of a tween: start, delay, play modes across passes, stopping,
// restarting from its own end, frame thinning, lengths of zero, destroyed nodes.
// Frames are the engine's fixed 1/60 s; a tween of 0.2 s spans 12 frames.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "game/anim/ZelTweenPos.h"
#include "support/Fixture.h"

namespace {
using PlayType = ZelTweenBase::PlayType;
using EaseType = ZelTweenBase::EaseType;

// A position tween from x = 0 to x = 12: at linear easing x counts the frames of a 0.2 s pass.
class TweenTest : public WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        node = Scene::get().createNode("n");
        tw = node->addComponent<ZelTweenPos>();
        tw->from = {0.f, 0.f, 0.f};
        tw->to = {12.f, 0.f, 0.f};
        tw->OnUpdate = [this](ZelTweenBase*, float, float) { xs.push_back(x()); };
        tw->OnEnd = [this](ZelTweenBase*) { ++ends; };
    }
    float x() const { return node->localPosition().x; }
    // Runs frames until the tween has ended `n` passes (at most `limit` frames); returns the frames
    // run.
    int runUntilEnds(int n, int limit = 200) {
        int f = 0;
        while (ends < n && f < limit) {
            step();
            ++f;
        }
        return f;
    }

    Node* node = nullptr;
    ZelTweenPos* tw = nullptr;
    std::vector<float> xs;  // x after every applied step (OnUpdate runs before the move)
    int ends = 0;
};

TEST_F(TweenTest, PlayShowsTheStartAtOnceOrAfterTheDelay) {
    node->setLocalPosition({5.f, 0.f, 0.f});
    tw->Play(0.2f, tw->OnEnd, 0.f);
    EXPECT_EQ(x(), 0.f);  // the start state in the same call
    EXPECT_TRUE(tw->isPlaying);

    node->setLocalPosition({5.f, 0.f, 0.f});
    tw->Play(0.2f, tw->OnEnd, 0.5f);
    EXPECT_EQ(x(), 5.f);  // nothing applied before the first frame
    step();
    EXPECT_EQ(x(), 0.f);  // then held at the start during the delay
    step(28);             // 29 frames < 0.5 s
    EXPECT_EQ(x(), 0.f);
    step(2);
    EXPECT_GT(x(), 0.f);
    EXPECT_EQ(runUntilEnds(1), 11);  // 0.7 s = 42 frames in all
}

TEST_F(TweenTest, OncePassEndsOnItsLastFrame) {
    tw->Play(0.2f, tw->OnEnd, 0.f);
    EXPECT_EQ(runUntilEnds(1), 12);
    EXPECT_FLOAT_EQ(x(), 12.f);
    EXPECT_FALSE(tw->isPlaying);
    EXPECT_FLOAT_EQ(tw->curProgress, 1.f);
    step(5);
    EXPECT_EQ(ends, 1);
}

// The applied values around the end of the first pass: the last frame of the
// pass, what the restart shows in that same frame, and the next frame.
TEST_F(TweenTest, EveryPlayModeAcrossTwoPasses) {
    struct Row {
        const char* name;
        PlayType type;
        float delay;
        int endFrame;       // frame at which the first pass ends
        float lastOfPass;   // x at that frame, before the restart
        float restart;      // x shown by the restart in that frame (NAN: nothing shown)
        float firstOfNext;  // x at the next frame
        bool reverAfter;
    };
    const Row rows[] = {
        {"Loop", PlayType::Loop, 0.f, 12, 12.f, 0.f, 1.f, false},
        // The delay is waited again: held at the start.
        {"Loop delayed", PlayType::Loop, 0.1f, 18, 12.f, NAN, 0.f, false},
        {"LoopIgnoreDelay", PlayType::LoopIgnoreDelay, 0.f, 12, 12.f, 0.f, 1.f, false},
        // Restarts where the delay ends (less the float overrun): one frame in at once.
        {"LoopIgnoreDelay delayed", PlayType::LoopIgnoreDelay, 0.1f, 18, 12.f, NAN, 1.f, false},
        {"Pingpong", PlayType::Pingpong, 0.f, 12, 12.f, 12.f, 11.f, true},
        {"Pingpong delayed", PlayType::Pingpong, 0.1f, 18, 12.f, NAN, 11.f, true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        tw->isRever = false;
        tw->playType = r.type;
        tw->Play(0.2f, tw->OnEnd, r.delay);
        ends = 0;
        int f = 0;
        while (ends == 0 && f < 100) {
            xs.clear();
            step();
            ++f;
        }
        EXPECT_EQ(f, r.endFrame);
        ASSERT_GE(xs.size(), 1u);
        // OnUpdate sees the node before the step's move; the move of the last step is x().
        if (std::isnan(r.restart)) {
            EXPECT_EQ(xs.size(), 1u);
            EXPECT_NEAR(x(), r.lastOfPass, 1e-4f);
        } else {
            ASSERT_EQ(xs.size(), 2u);
            EXPECT_NEAR(xs[1], r.lastOfPass, 1e-4f);
            EXPECT_NEAR(x(), r.restart, 1e-4f);
        }
        EXPECT_TRUE(tw->isPlaying);
        EXPECT_EQ(tw->isRever, r.reverAfter);
        step();
        EXPECT_NEAR(x(), r.firstOfNext, 1e-4f);
        // The second pass ends like the first and reports its end too.
        ends = 0;
        EXPECT_LE(runUntilEnds(1), r.endFrame);
        EXPECT_EQ(tw->isRever, false);
        tw->Stop();
    }
}

TEST_F(TweenTest, LoopWaitsTheDelayEveryPassLoopIgnoreDelayOnlyBeforeTheFirst) {
    tw->playType = PlayType::Loop;
    tw->Play(0.2f, tw->OnEnd, 1.f);
    const int loopFrames = runUntilEnds(3, 1000);
    tw->playType = PlayType::LoopIgnoreDelay;
    ends = 0;
    tw->Play(0.2f, tw->OnEnd, 1.f);
    const int skipFrames = runUntilEnds(3, 1000);
    EXPECT_NEAR(loopFrames, 3 * 72, 3);
    EXPECT_NEAR(skipFrames, 72 + 2 * 12, 3);
}

TEST_F(TweenTest, NegativeDelayStartsPartWay) {
    tw->Play(0.2f, tw->OnEnd, -0.1f);
    EXPECT_FLOAT_EQ(x(), 6.f);
    EXPECT_EQ(runUntilEnds(1), 6);
    EXPECT_FLOAT_EQ(x(), 12.f);
}

TEST_F(TweenTest, StopContinueAndStopAndEnd) {
    tw->Play(0.2f, tw->OnEnd, 0.f);
    step(3);
    tw->Stop();
    EXPECT_FALSE(tw->isPlaying);
    step(5);
    EXPECT_NEAR(x(), 3.f, 1e-4f);  // keeps its last value
    EXPECT_EQ(ends, 0);
    tw->Continue();
    step();
    EXPECT_NEAR(x(), 4.f, 1e-4f);  // resumes where it stopped
    tw->Stop(true);
    EXPECT_EQ(ends, 1);

    tw->Play(0.2f, tw->OnEnd, 0.f);
    step(2);
    tw->StopAndEnd();
    EXPECT_FLOAT_EQ(x(), 12.f);
    EXPECT_EQ(ends, 2);
    EXPECT_FLOAT_EQ(tw->curTime, 0.2f);
    EXPECT_FLOAT_EQ(tw->getCurrentProgress(), 1.f);

    tw->isRever = true;
    tw->Play(0.2f, tw->OnEnd, 0.3f);
    tw->StopAndEnd(false);
    EXPECT_FLOAT_EQ(x(), 0.f);  // the end of a reversed tween is its start
    EXPECT_EQ(ends, 2);
    EXPECT_FLOAT_EQ(tw->curTime, 0.5f);
}

TEST_F(TweenTest, RestartFromItsOwnEnd) {
    // A one-shot that starts a new pass with a new target from its OnEnd.
    int restarts = 0;
    tw->OnEnd = [&](ZelTweenBase*) {
        ++ends;
        if (restarts++ == 0) tw->To({0.f, 0.f, 0.f}, {24.f, 0.f, 0.f}, 0.2f, tw->OnEnd);
    };
    tw->Play(0.2f, tw->OnEnd, 0.f);
    EXPECT_EQ(runUntilEnds(2), 24);
    EXPECT_FLOAT_EQ(x(), 24.f);
    EXPECT_FALSE(tw->isPlaying);

    // A ping-pong restarted by its OnEnd runs as restarted: no flip on top of it.
    ends = 0;
    tw->playType = PlayType::Pingpong;
    tw->OnEnd = [&](ZelTweenBase* t) {
        ++ends;
        static_cast<ZelTweenPos*>(t)->To({0.f, 0.f, 0.f}, {12.f, 0.f, 0.f}, 0.2f);
    };
    tw->Play(0.2f, tw->OnEnd, 0.f);
    runUntilEnds(1);
    EXPECT_FALSE(tw->isRever);
    EXPECT_EQ(x(), 0.f);
    step();
    EXPECT_NEAR(x(), 1.f, 1e-4f);
    EXPECT_FALSE(tw->OnEnd);  // the restart gave no OnEnd

    // A loop stopped from its OnEnd stays stopped.
    tw->playType = PlayType::Loop;
    tw->Play(
        0.2f, [](ZelTweenBase* t) { t->Stop(); }, 0.f);
    step(12);
    EXPECT_FALSE(tw->isPlaying);
    EXPECT_FLOAT_EQ(x(), 12.f);
}

TEST_F(TweenTest, UpdateFrequencyThinsStepsButTimeStillCounts) {
    tw->updateFrequency = 3;
    tw->Play(0.22f, tw->OnEnd, 0.f);  // 0.22 s is reached at frame 14
    xs.clear();
    std::vector<int> changed;
    float last = x();
    for (int f = 1; f <= 20 && ends == 0; ++f) {
        step();
        if (x() != last) changed.push_back(f);
        last = x();
    }
    EXPECT_EQ(changed, (std::vector<int>{3, 6, 9, 12, 15}));
    EXPECT_EQ(ends, 1);  // at the first applied step at or after the end
    EXPECT_FLOAT_EQ(x(), 12.f);
}

TEST_F(TweenTest, NoLengthCompletesInOneStep) {
    for (float d : {0.f, -1.f}) {
        ends = 0;
        tw->Play(d, tw->OnEnd, 0.f);
        EXPECT_FLOAT_EQ(x(), 12.f);  // the end value at once, no division by zero
        step();
        EXPECT_EQ(ends, 1);
        EXPECT_FALSE(tw->isPlaying);
    }
    // With a delay it waits, then jumps.
    ends = 0;
    tw->Play(0.f, tw->OnEnd, 0.05f);
    step(2);
    EXPECT_FLOAT_EQ(x(), 0.f);
    step();
    EXPECT_FLOAT_EQ(x(), 12.f);
    EXPECT_EQ(ends, 1);
}

TEST_F(TweenTest, EasingAndReversal) {
    tw->easeType = EaseType::EaseIn;
    tw->Play(0.2f, nullptr, 0.f);
    step(6);
    EXPECT_NEAR(x(), 3.f, 1e-4f);  // 12 * 0.5^2
    tw->isRever = true;
    tw->Play(0.2f, nullptr, 0.f);
    EXPECT_FLOAT_EQ(x(), 12.f);
    step(6);
    EXPECT_NEAR(x(), 9.f, 1e-4f);  // 12 * (1 - 0.5^2): the value is mirrored, not the time
    // Showing the start or the target uses the raw values, whatever the direction.
    tw->ResetToFrom();
    EXPECT_EQ(x(), 0.f);
    tw->SetToTarget();
    EXPECT_EQ(x(), 12.f);
}

TEST_F(TweenTest, TimeScaleZeroFreezesAndDisabledTweensWait) {
    tw->Play(0.2f, tw->OnEnd, 0.f);
    step(3);
    Time::setTimeScale(0.f);
    step(30);
    EXPECT_NEAR(x(), 3.f, 1e-4f);
    Time::setTimeScale(1.f);
    tw->setEnabled(false);
    step(30);
    EXPECT_NEAR(x(), 3.f, 1e-4f);
    EXPECT_TRUE(tw->isPlaying);
    tw->setEnabled(true);
    step();
    EXPECT_NEAR(x(), 4.f, 1e-4f);
}

TEST_F(TweenTest, AutoPlayStartsOnTheFirstFrame) {
    Node* n = Scene::get().createNode("auto");
    n->setActive(false);
    auto* a = n->addComponent<ZelTweenPos>();
    a->to = {6.f, 0.f, 0.f};
    a->duration = 0.1f;
    a->autoPlay = true;
    n->setActive(true);
    step(6);
    EXPECT_FLOAT_EQ(n->localPosition().x, 6.f);
    EXPECT_FALSE(a->isPlaying);
}

TEST_F(TweenTest, DestroyedNodeCallsNothing) {
    tw->Play(0.2f, tw->OnEnd, 0.f);
    step(2);
    xs.clear();
    node->destroy();
    tw->StopAndEnd();
    tw->Stop(true);
    EXPECT_EQ(ends, 0);
    EXPECT_TRUE(xs.empty());
    step();
    EXPECT_EQ(Scene::get().findByName("n"), nullptr);
}

TEST_F(TweenTest, TheBareBaseShowsNothing) {
    auto* b = Scene::get().createNode("b")->addComponent<ZelTweenBase>();
    Log::clearErrors();
    b->ResetToFrom();
    b->ResetToBeginning();
    b->SetToTarget();
    ASSERT_EQ(Log::errors().size(), 3u);
    EXPECT_NE(Log::errors()[0].find("错误，子类未实现"), std::string::npos);
    Log::clearErrors();
}
}  // namespace
