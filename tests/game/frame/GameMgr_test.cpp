/*
 * Runs GameMgr against a recording scene and score server, so that its effects can be read as
 * lists and counters. Score changes arrive through EventBroader and land in changes, while game
 * over goes the other way: a test broadcasts it and looks at the level, the stored user data and
 * what the server was sent. The fakes are reached through providers, set up before a test builds
 * its manager.
 */
#include "game/frame/GameMgr.h"

#include <gtest/gtest.h>

#include "game/frame/GlomerEntry.h"
#include "game/frame/IScoreServer.h"
#include "game/track/IGameScene.h"
#include "game/track/objects/MoveStarterComponent.h"
#include "game/ui/widgets/ZelRotationExcuter.h"
#include "support/Fixture.h"

namespace {

struct FakeScene : IGameScene {
    std::vector<std::pair<int32_t, int32_t>> resets;
    int endModules = 0;
    void Init(Node*, Node*, Node*) override {}
    void ResetDisplay(int32_t lvl, int32_t mode) override { resets.push_back({lvl, mode}); }
    void ToLoadEndModule(int32_t) override { ++endModules; }
};

struct FakeServer : IScoreServer {
    bool login = true;
    int32_t local = 0;
    int32_t waiting = -1;
    std::vector<int32_t> sent;
    bool IsLogin() const override { return login; }
    int32_t LocalScore() const override { return local; }
    void SetUnUpdateScore(int32_t s) override { waiting = s; }
    void SubmitScore(int32_t s) override { sent.push_back(s); }
};

// The providers capture nothing and read these instead; SetUp points them at the current test's
// own fakes.
FakeScene* gScene = nullptr;
FakeServer* gServer = nullptr;

class GameMgrTest : public WorldTest {
protected:
    FakeScene scene;
    FakeServer server;
    std::vector<std::any> changes;
    EventBroader::Listener onChange{this, &GameMgrTest::onScore};

    void SetUp() override {
        WorldTest::SetUp();
        gScene = &scene;
        gServer = &server;
        IGameScene::Provide([] { return static_cast<IGameScene*>(gScene); });
        IScoreServer::Provide([] { return static_cast<IScoreServer*>(gServer); });
        EventBroader::inst().AddEvent(GameMgr::OnScoreChange, onChange);
    }
    void onScore(const std::any& v) { changes.push_back(v); }
    // In level mode a score gain sends its progress as a float, while a hit in endless mode sends
    // the score as an int32_t. any_cast throws on the wrong one, so these helpers check the type
    // too.
    float lastFloat() const { return std::any_cast<float>(changes.back()); }
    int32_t lastInt() const { return std::any_cast<int32_t>(changes.back()); }
};

}  // namespace

TEST_F(GameMgrTest, AHitTakesAtMostHalfTheScore) {
    GameMgr g;
    g.mode = GameMgr::ModeType::Endless;
    // The loss is the smaller of 100 and half the score rounded down: 150 loses 75, 1 loses 0,
    // 1000 loses 100.
    const std::pair<int32_t, int32_t> cases[] = {
        {150, 75}, {1, 1}, {300, 200}, {0, 0}, {1000, 900}};
    for (const auto& [before, after] : cases) {
        g.score = before;
        g.scoreOwn = 5000;
        g.subScore(100);
        EXPECT_EQ(g.score, after) << before;
        EXPECT_EQ(g.scoreOwn, 5000);
        EXPECT_EQ(lastInt(), after);
    }
}

TEST_F(GameMgrTest, LevelProgressIsClampedAndArmsTheEndModule) {
    GameMgr g;
    g.GetLvlTargetScore = [](int32_t) { return 600; };
    g.reset();
    EXPECT_EQ(g.targetScore, 600);
    EXPECT_EQ(std::any_cast<int32_t>(changes.back()), 0);
    EXPECT_TRUE(g.isPlay);
    ASSERT_EQ(scene.resets.size(), 1u);
    EXPECT_EQ(scene.resets[0], (std::pair<int32_t, int32_t>{1, 1}));
    // Progress is own score over 600, held between 0.04 and 0.99: 12 gives 0.02 and is raised, 599
    // gives 0.998 and is lowered. A gain that ends at or past the target asks for the end module
    // again, hence 2 at 900.
    const std::tuple<int32_t, float, int> cases[] = {
        {12, 0.04f, 0}, {300, 0.5f, 0}, {599, 599.f / 600.f, 0}, {600, 0.99f, 1}, {900, 0.99f, 2}};
    for (const auto& [own, progress, ends] : cases) {
        g.addScore(own - g.scoreOwn);
        EXPECT_FLOAT_EQ(lastFloat(), std::min(progress, 0.99f)) << own;
        EXPECT_EQ(scene.endModules, ends) << own;
    }
    // Hits lower the score but not the progress.
    g.subScore(500);
    EXPECT_EQ(g.scoreOwn, 900);
    EXPECT_FLOAT_EQ(lastFloat(), 0.99f);
    EXPECT_FLOAT_EQ(GameMgr::Progress(5, 0), 0.99f);  // a target of 0 is reached at once
}

TEST_F(GameMgrTest, TargetScores) {
    GameMgr g;
    EXPECT_EQ(g.getTargetScore(1), 1000);
    EXPECT_EQ(g.getTargetScore(50), 1000);
    GlomerEntry entry;
    // The target grows by 60 a level from 600 and stops at 2800: level 37 gives 600 + 36 * 60 =
    // 2760, and level 38 would give 2820.
    const std::pair<int32_t, int32_t> cases[] = {
        {1, 600}, {2, 660}, {37, 2760}, {38, 2800}, {500, 2800}};
    for (const auto& [lvl, target] : cases) EXPECT_EQ(entry.LvlTargetScore(lvl), target) << lvl;
}

TEST_F(GameMgrTest, WinningALevelAdvancesAndStoresIt) {
    GameMgr g;
    EXPECT_EQ(g.user.lvl, 1);
    // The manager hears the event just by existing; a lost level leaves both the live and the
    // stored level at 1.
    EventBroader::inst().BroadEvent(GameMgr::OnGameOver, false);
    EXPECT_EQ(g.user.lvl, 1);
    EXPECT_EQ(UserData::GetFromCache().lvl, 1);
    EventBroader::inst().BroadEvent(GameMgr::OnGameOver, true);
    EXPECT_EQ(g.user.lvl, 2);
    EXPECT_EQ(UserData::GetFromCache().lvl, 2);
    EXPECT_FLOAT_EQ(lastFloat(), 1.0f);
    EXPECT_TRUE(server.sent.empty());
    // A new game manager (a restart) starts on the stored level.
    GameMgr later;
    EXPECT_EQ(later.user.lvl, 2);
}

TEST_F(GameMgrTest, EndlessScoresWaitAndGoToTheServerWhenBetter) {
    GameMgr g;
    g.ChangeModeType(GameMgr::ModeType::Endless);
    EXPECT_EQ(scene.resets.back(), (std::pair<int32_t, int32_t>{1, 0}));
    struct Case {
        bool login;
        int32_t local, score;
        bool sends;
    };
    // Equal to the local best is not better, so 400 is held back and 401 goes out; without a login
    // nothing is sent, though the score is still kept as waiting.
    const Case cases[] = {{true, 400, 400, false}, {true, 400, 401, true}, {false, 0, 900, false}};
    for (const Case& c : cases) {
        server.login = c.login;
        server.local = c.local;
        server.sent.clear();
        g.score = c.score;
        EventBroader::inst().BroadEvent(GameMgr::OnGameOver, false);
        EXPECT_EQ(server.waiting, c.score);
        EXPECT_EQ(server.sent, c.sends ? std::vector<int32_t>{c.score} : std::vector<int32_t>{});
    }
    EXPECT_EQ(g.user.lvl, 1);  // the endless mode never changes the level
    server.sent.clear();
    g.UploadScore(77, GameMgr::ModeType::Lvl);  // only endless scores are sent
    EXPECT_TRUE(server.sent.empty());
    IScoreServer::Provide(nullptr);  // no online services: nothing happens
    EventBroader::inst().BroadEvent(GameMgr::OnGameOver, true);
}

TEST_F(GameMgrTest, AResetMovingPieceStartsItsRotation) {
    GameMgr g;
    ASSERT_TRUE(MoveStarterComponent::OnReset);
    Node* n = Scene::get().createNode("fan");
    auto* r = n->addComponent<ZelRotationExcuter>();
    r->rotate = {0, 0, 2};
    r->Stop();
    step(3);
    EXPECT_NEAR(n->localEulerAngles().z, 0.f, 1e-4f);
    MoveStarterComponent::OnReset(n);
    // A null node is let through without effect.
    MoveStarterComponent::OnReset(nullptr);
    EXPECT_TRUE(r->isPlaying);
    step(5);
    // Five steps at 2 degrees each; the three steps taken while stopped added nothing.
    EXPECT_NEAR(n->localEulerAngles().z, 10.f, 1e-3f);
}
