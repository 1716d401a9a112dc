// The ball's animations: the drop-in, the finish and the flattening sampled from their
// tables on their shared clocks, and the hit slow-motion on the shared timer.
#include <gtest/gtest.h>

#include <optional>

#include "engine/audio/Audio.h"
#include "game/ball/ActorBeCollideAni.h"
#include "game/ball/ActorEndAni.h"
#include "game/ball/ActorFlaserAni.h"
#include "game/ball/ActorStartAni.h"
#include "game/ball/TestActor.h"
#include "tests/game/ball/BallFixture.h"

namespace {

// A device that only writes down which effects were started, and at which frame.
class RecordingBackend : public AudioBackend {
public:
    std::vector<std::pair<std::string, int>> plays;
    int frame = 0;
    std::string name() const override { return "recording"; }
    bool audible() const override { return true; }
    Voice play(const AudioClip& c, bool, float) override {
        plays.emplace_back(c.name(), frame);
        return {0, ++serial_};
    }
    Voice playMusic(const AudioClip&, bool, float) override { return {Voice::kMusic, ++serial_}; }
    void stop(const Voice&) override {}
    bool isPlaying(const Voice&) const override { return false; }
    void stopAll() override {}
    std::optional<Pcm> decode(const AudioClip&) override { return std::nullopt; }
    std::vector<int> framesOf(const std::string& clip) const {
        std::vector<int> out;
        for (const auto& [n, f] : plays)
            if (n == clip) out.push_back(f);
        return out;
    }

private:
    uint32_t serial_ = 0;
};

class ActorAniTest : public BallTest {
protected:
    void SetUp() override {
        auto dev = std::make_unique<RecordingBackend>();
        audio = dev.get();
        Audio::setBackend(std::move(dev));
        BallTest::SetUp();
        model = go->child(0);
        rest = model->localPosition();
    }
    void TearDown() override {
        BallTest::TearDown();
        Audio::shutdown();
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            ++audio->frame;
            step(1);
        }
    }
    // How high the ball node stands above the rest it would have at this vertical scale.
    float lift() const { return model->localPosition().y - rest.y * model->localScale().y; }

    RecordingBackend* audio = nullptr;
    Node* model = nullptr;
    glm::vec3 rest{0.f};
};

TEST_F(ActorAniTest, TablesAreSampledEvenlyOverTheProgressAndHeldOutsideIt) {
    struct Case {
        float p, height, scaleXZ, scaleY;
    };
    // Drop-in: a quarter in it is still 5 up; at 7/12 it lands squashed; at 8/12 it rebounds.
    for (const Case& c : {Case{0.25f, 5.f, 1.f, 1.f}, Case{7.f / 12.f, 0.f, 1.2f, 0.8f},
                          Case{8.f / 12.f, 0.65f, 0.8f, 1.3f}, Case{-1.f, 10.f, 1.f, 1.f},
                          Case{2.f, 0.f, 1.f, 1.f}}) {
        EXPECT_NEAR(ActorAniBase::getProgress(ActorStartAni::heights, c.p) * 5.f, c.height, 1e-5f)
            << c.p;
        EXPECT_NEAR(ActorAniBase::getProgress(ActorStartAni::scaleXZ, c.p), c.scaleXZ, 1e-5f)
            << c.p;
        EXPECT_NEAR(ActorAniBase::getProgress(ActorStartAni::scaleY, c.p), c.scaleY, 1e-5f) << c.p;
    }
    // Half-way between two keys.
    EXPECT_NEAR(ActorAniBase::getProgress(ActorStartAni::heights, 0.5f / 12.f), 1.9f, 1e-5f);
    // The finish hops 1.2 high at 4/13; the squash passes 0.85 going down at 0.375.
    EXPECT_NEAR(ActorAniBase::getProgress(ActorEndAni::heights, 4.f / 13.f) * 1.5f, 1.2f, 1e-5f);
    EXPECT_NEAR(ActorAniBase::getProgress(ActorEndAni::scaleN, 0.375f), 0.85f, 1e-6f);
}

TEST_F(ActorAniTest, TheDropInFallsBouncesWithTwoSoundsOnceEachAndHoldsTheBallMeanwhile) {
    Node* smoke = Scene::get().createNode("FX_QZT_Smoke");
    GameSceneMgr::inst().smokenEnterScene = smoke;
    ball->playStartAni();
    EXPECT_FALSE(ball->isCanMove());
    EXPECT_NEAR(lift(), 10.f, 1e-5f);  // ten units up from the start
    ball->play();
    frames(18);  // 0.3 s of 1.2: progress 0.25
    EXPECT_NEAR(lift(), 5.f, 1e-4f);
    EXPECT_EQ(model->localScale(), glm::vec3(1.f));
    EXPECT_EQ(root->position(), glm::vec3(0.f));  // the mover waits for the landing
    frames(24);                                   // 7/12
    EXPECT_NEAR(lift(), 0.f, 1e-4f);
    EXPECT_NEAR(model->localScale().x, 1.2f, 1e-4f);
    EXPECT_NEAR(model->localScale().y, 0.8f, 1e-4f);
    // The squashed ball still touches the ground.
    EXPECT_NEAR(model->localPosition().y - 0.15f * model->localScale().y, 0.f, 1e-4f);
    frames(6);  // 8/12
    EXPECT_NEAR(lift(), 0.65f, 1e-3f);
    EXPECT_NEAR(model->localScale().y, 1.3f, 1e-3f);
    const int more = 30;
    frames(more);
    // Each bounce sound once, in the first frame past 6.2/13 and past 11.2/13 (72 frames in all).
    EXPECT_EQ(audio->framesOf("se/hit2"), std::vector<int>{35});
    EXPECT_EQ(audio->framesOf("se/hit3"), std::vector<int>{63});
    // The landing smoke came once, and the ball stands at rest.
    EXPECT_EQ(Rundle::NodePoolManager::inst().usedCount("eff_enterScene"), 1u);
    EXPECT_FALSE(ball->startAni->isPlaying());
    EXPECT_TRUE(ball->isCanMove());
    EXPECT_EQ(model->localPosition(), rest);
    EXPECT_EQ(model->localScale(), glm::vec3(1.f));
    frames(2);
    EXPECT_LT(root->position().z, 0.f);
}

TEST_F(ActorAniTest, ADropInStartedAgainStartsOverWithOneFrameLoop) {
    ball->playStartAni();
    frames(30);
    ball->playStartAni();
    EXPECT_EQ(Laya::timer().getCd(static_cast<const void*>(ball->startAni.get()))->pendingCount(),
              1u);
    frames(18);
    EXPECT_NEAR(lift(), 5.f, 1e-4f);  // a quarter into the new play
    frames(54);
    EXPECT_EQ(audio->framesOf("se/hit2").size(), 1u);  // the first play never got that far
    EXPECT_EQ(audio->framesOf("se/hit3").size(), 1u);
    // The clock node outlives scene changes and is shared by every play of its kind.
    EXPECT_TRUE(ActorStartAni::clock_.selfTwObj->persistent());
    EXPECT_EQ(ActorStartAni::clock_.selfTwObj->name(), "ActionStartAniTool");
}

// The drop-in plays behind the loading screen and again as it closes: the smoke of the first
// landing is gone at once, and the one of the landing that is seen lasts its full 3 s.
TEST_F(ActorAniTest, ADropInStartedAgainTakesBackTheSmokeOfTheLandingBefore) {
    GameSceneMgr::inst().smokenEnterScene = Scene::get().createNode("FX_QZT_Smoke");
    const auto smokes = [] { return Rundle::NodePoolManager::inst().usedCount("eff_enterScene"); };
    ball->playStartAni();
    frames(40);  // landed at about 0.57 s
    EXPECT_EQ(smokes(), 1u);
    ball->playStartAni();
    EXPECT_EQ(smokes(), 0u);  // none while the ball falls again
    frames(33);
    EXPECT_EQ(smokes(), 0u);
    frames(2);  // the second landing
    EXPECT_EQ(smokes(), 1u);
    frames(160);  // past the 3 s of the first smoke, short of those of the second
    EXPECT_EQ(smokes(), 1u);
    frames(30);
    EXPECT_EQ(smokes(), 0u);
}

TEST_F(ActorAniTest, TheFinishHopsSquashesBurstsOnceAndEndsTheLevelAfterOnePointTwoSeconds) {
    int bursts = 0;
    ball->endAni->OnPlayEffEvent = [&] { ++bursts; };
    ball->play();
    ball->enterEndPoint();
    EXPECT_FALSE(ball->isCanMove());
    float highest = 0.f;
    int frame = 0, burstAt = 0;
    while (counts[Actor::OnEndPoint] == 0 && frame < 200) {
        frames(1);
        ++frame;
        highest = std::max(highest, lift());
        if (bursts == 1 && !burstAt) burstAt = frame;
    }
    // 0.8 s hop + 0.4 s squash on a clock of 1/60 s frames (a float sum may take one more).
    EXPECT_NEAR(frame, 72, 1);
    EXPECT_NEAR(highest, 1.2f, 0.01f);
    EXPECT_EQ(bursts, 1);
    // Just past 0.375 of the squash (9 of its 24 frames), where it passes 0.85 going down.
    EXPECT_NEAR(burstAt, 48 + 10, 1);
    EXPECT_FALSE(ball->endAni->isPlaying());
    EXPECT_EQ(model->localPosition(), rest);
    EXPECT_EQ(model->localScale(), glm::vec3(1.f));
    EXPECT_EQ(counts[Actor::OnDead], 0);
}

TEST_F(ActorAniTest, AFlattenedBallLiesFlatAfterAFifthOfASecondAndDiesAtPointEight) {
    ball->play();
    ball->beFlaser(true, 0.f, 0.f, 0.f);
    EXPECT_EQ(audio->framesOf("se/flaser").size(), 1u);
    frames(12);  // 0.2 s
    EXPECT_NEAR(model->localScale().y, 0.2f, 1e-4f);
    EXPECT_NEAR(model->localScale().x, 1.f, 1e-6f);
    // Pressed onto the road, not through it: its bottom is on the ground.
    EXPECT_NEAR(model->position().y - 0.15f * model->localScale().y, 0.f, 1e-4f);
    frames(35);
    EXPECT_EQ(counts[Actor::OnDead], 0);
    frames(2);  // 48 frames are 0.8 s; the float clock may take one more
    EXPECT_EQ(counts[Actor::OnDead], 1);
    EXPECT_EQ(ball->actorGo(), nullptr);
    EXPECT_EQ(model->localScale(), glm::vec3(1.f));  // the pooled ball is whole again
}

TEST_F(ActorAniTest,
       TwoHitsTwoHundredMillisecondsApartKeepHalfSpeedUntilThreeHundredAfterTheSecond) {
    int changes = 0;
    EventBroader::inst().AddEvent(GameMgr::OnGameUpdateRateChange,
                                  EventBroader::Listener([&](const std::any&) { ++changes; }));
    ball->play();
    ball->subCubes(0.f, 0.f, 1.f);
    EXPECT_EQ(GameMgr::GAME_UPDATE_RATE, 0.5f);
    frames(13);  // 208 ms of the shared timer (16 ms a frame)
    ball->subCubes(0.f, 0.f, 1.f);
    frames(18);  // 288 ms after the second hit
    EXPECT_EQ(GameMgr::GAME_UPDATE_RATE, 0.5f);
    EXPECT_TRUE(ball->beCollideAni->isPlaying());
    frames(1);  // 304 ms
    EXPECT_EQ(GameMgr::GAME_UPDATE_RATE, 1.f);
    EXPECT_FALSE(ball->beCollideAni->isPlaying());
    EXPECT_EQ(changes, 3);  // down, down again, back up
    // A new run ends a slow-motion at once.
    ball->subCubes(0.f, 0.f, 1.f);
    ball->attach(go);
    EXPECT_EQ(GameMgr::GAME_UPDATE_RATE, 1.f);
}

TEST_F(ActorAniTest, TheDebugControlsReachTheBallByScriptEvent) {
    GameSceneMgr::inst().actor = std::move(ball);
    Actor* a = dynamic_cast<Actor*>(GameSceneMgr::inst().actor.get());
    Node* n = Scene::get().createNode("TestActor");
    n->addComponent<TestActor>();
    EventBroader::inst().BroadEvent(TestActor::kEvent, std::string("PlayStart"));
    EXPECT_TRUE(a->startAni->isPlaying());
    EventBroader::inst().BroadEvent(TestActor::kEvent, std::string("PlayEnd"));
    EXPECT_TRUE(a->endAni->isPlaying());
    EventBroader::inst().BroadEvent(TestActor::kEvent, std::string("PlayFlaser"));
    EXPECT_TRUE(a->flaserAni->isPlaying());
    EXPECT_TRUE(a->isDead);
    GameSceneMgr::inst().actor.reset();
}

}  // namespace
