// The scene manager: runs, the ball seam, the camera rig, one-shot effects and weather.
#include "game/track/GameSceneMgr.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/core/Assets.h"
#include "engine/core/Random.h"
#include "engine/render/MeshRenderer.h"
#include "game/ball/CameraFollower.h"
#include "game/device/AssetManager.h"
#include "game/frame/GlomerEntry.h"
#include "game/progress/ItemManager.h"
#include "game/progress/SkinManager.h"
#include "support/Fixture.h"
#include "support/Run.h"
#include "support/TrackFixture.h"

namespace fs = std::filesystem;
namespace tf = track_fixture;
using Pools = Rundle::NodePoolManager;

namespace {

// Records what the scene manager asks of the ball controller.
class FakeBallController : public TrackActor {
public:
    explicit FakeBallController(std::vector<std::string>& calls) : calls_(calls) {}
    Node* actorGo() const override { return go_.get(); }
    void attach(Node* go) override {
        go_ = go;
        calls_.push_back("attach");
    }
    void playStartAni() override { calls_.push_back("start"); }
    void drop() { go_ = nullptr; }

private:
    std::vector<std::string>& calls_;
    Ref<Node> go_;
};

class GameSceneMgrTest : public WorldTest {
protected:
    tf::AuthoredScene world;
    fs::path assetsBefore;
    fs::path dir;

    void SetUp() override {
        WorldTest::SetUp();
        Laya::Init();
        Random::seed(11);
        assetsBefore = Assets::root();
        dir = freshDir("scenemgr");
        std::ofstream(dir / "snow.json")
            << R"({"name": "snowfall", "children": [{"name": "flake"}]})";
        Assets::setRoot(dir);
        tf::useLevels(tf::levelFile().dump());
        world = tf::buildScene();
    }
    void TearDown() override {
        WorldTest::TearDown();
        Assets::setRoot(assetsBefore);
        fs::remove_all(dir);
    }
    GameSceneMgr& init() {
        GameSceneMgr& mgr = GameSceneMgr::inst();
        mgr.Init(world.scene, world.resources, world.fog);
        return mgr;
    }
};

TEST_F(GameSceneMgrTest, NothingHappensBeforeInit) {
    GameSceneMgr& mgr = GameSceneMgr::inst();
    mgr.ResetDisplay(1, 1);
    mgr.ToLoadEndModule(1);
    EXPECT_EQ(mgr.ballNode(), nullptr);
    EXPECT_EQ(Scene::get().findByName("tempP_view"), nullptr);
}

TEST_F(GameSceneMgrTest, TheEntryReachesTheSceneManagerThroughItsSeam) {
    EXPECT_EQ(IGameScene::get(), nullptr);                                // no entry, no play scene
    Scene::get().createNode("GlomerEntry")->addComponent<GlomerEntry>();  // runs DoInit
    ASSERT_NE(IGameScene::get(), nullptr);
    EXPECT_EQ(IGameScene::get(), static_cast<IGameScene*>(&GameSceneMgr::inst()));
}

TEST_F(GameSceneMgrTest, EveryRunPutsTheBallAndTheCameraBack) {
    GameSceneMgr& mgr = init();
    std::vector<std::string> calls;
    FakeBallController* made = nullptr;
    int makes = 0;
    mgr.makeActor = [&] {
        ++makes;
        auto a = std::make_unique<FakeBallController>(calls);
        made = a.get();
        return a;
    };
    mgr.ResetDisplay(1, 1);
    Node* ball = mgr.ballNode();
    ASSERT_NE(ball, nullptr);
    EXPECT_EQ(ball->name(), "actor_1");
    EXPECT_EQ(ball->parent(), nullptr);
    EXPECT_EQ(ball->position(), glm::vec3(0.f));
    EXPECT_EQ(calls, (std::vector<std::string>{"attach", "start"}));

    // The rig is moved by hand, the ball too; the next run puts both back and keeps the ball node.
    world.camParent->setPosition({4.f, 4.f, 4.f});
    world.camParent->setLocalEulerAngles({0.f, 45.f, 0.f});
    ball->setPosition({1.f, 0.f, 7.f});
    mgr.ResetDisplay(1, 1);
    EXPECT_EQ(mgr.ballNode(), ball);
    EXPECT_EQ(makes, 1);
    EXPECT_EQ(ball->position(), glm::vec3(0.f));
    EXPECT_NEAR(world.camParent->position().z, -5.f, 1e-5f);
    EXPECT_NEAR(world.camParent->eulerAngles().x, 20.f, 1e-3f);
    EXPECT_NEAR(world.camParent->eulerAngles().y, 0.f, 1e-3f);
    EXPECT_NE(world.camParent->getComponent<CameraFollower>(), nullptr);

    // A controller without a ball node (after a death) gets a node from the pool again.
    made->drop();
    mgr.ResetDisplay(1, 1);
    ASSERT_NE(mgr.ballNode(), nullptr);
    EXPECT_EQ(calls.size(), 6u);
}

TEST_F(GameSceneMgrTest, ABreakEffectShowsAheadOfTheHitAndIsFreedThreeSecondsLater) {
    GameSceneMgr& mgr = init();
    mgr.playBrokenBigEff({1.f, 2.f, 3.f});
    Node* eff = mgr.brokenBigEff.get();
    ASSERT_NE(eff, nullptr);
    EXPECT_TRUE(eff->activeInHierarchy());
    EXPECT_EQ(eff->parent(), mgr.scene.get());
    EXPECT_NEAR(eff->position().z, 3.8f, 1e-5f);
    EXPECT_EQ(eff->position().x, 1.f);

    // A second hit while the first still plays: a copy with its own id, and both come back.
    mgr.playBrokenBigEff({0.f, 0.f, 10.f});
    EXPECT_EQ(Pools::inst().usedCount("eff_big"), 2u);
    ASSERT_EQ(Pools::dics["eff_big"].size(), 2u);
    std::set<int32_t> ids;
    for (const auto& [id, unit] : Pools::dics["eff_big"]) {
        ASSERT_TRUE(unit);
        EXPECT_EQ(unit->id, id);
        ids.insert(id);
    }
    EXPECT_EQ(ids.size(), 2u);

    step(170);  // the shared timer counts whole milliseconds: 16 a frame
    EXPECT_EQ(Pools::inst().usedCount("eff_big"), 2u);
    step(20);
    EXPECT_EQ(Pools::inst().usedCount("eff_big"), 0u);
    EXPECT_EQ(Pools::inst().freeCount("eff_big"), 2u);
    EXPECT_FALSE(eff->activeInHierarchy());
    // Reused, not copied again.
    mgr.playBrokenBigEff({0.f, 0.f, 0.f});
    mgr.playBrokenBigEff({0.f, 0.f, 0.f});
    mgr.playBrokenBigEff({0.f, 0.f, 0.f});
    EXPECT_EQ(Pools::dics["eff_big"].size(), 3u);
    mgr.playBrokenHalfEff({0.f, 0.f, 0.f});
    mgr.playEnterScene({0.f, 0.f, 0.f});
    EXPECT_EQ(Pools::inst().usedCount("eff_half"), 1u);
    EXPECT_EQ(Pools::inst().usedCount("eff_enterScene"), 1u);
}

TEST_F(GameSceneMgrTest, SnowStaysTheSameNodeWhileTheWeatherDoesNotChange) {
    init();
    WeatherMgr& w = WeatherMgr::inst();
    EXPECT_EQ(w.weather.get(), world.weather);
    w.SetWeather(WeatherType::Snow);
    ASSERT_EQ(world.weather->childCount(), 1u);
    Node* snow = world.weather->child(0);
    EXPECT_EQ(snow->name(), "snow");
    EXPECT_NE(snow->findChild("flake"), nullptr);
    w.SetWeather(WeatherType::Snow);
    EXPECT_EQ(world.weather->child(0), snow);
    w.SetWeather(WeatherType::None);
    EXPECT_EQ(world.weather->childCount(), 0u);
    EXPECT_FALSE(snow->activeSelf());
    w.SetWeather(WeatherType::Snow);
    EXPECT_EQ(world.weather->child(0), snow);
    EXPECT_EQ(Pools::dics["snow"].size(), 1u);
    // Runs draw snow about half of the time.
    int snowy = 0;
    for (int i = 0; i < 200; ++i) {
        w.RandomWeather();
        snowy += w.pt == WeatherType::Snow;
    }
    EXPECT_GT(snowy, 60);
    EXPECT_LT(snowy, 140);
}

// Looks and effects of the shipped item table on the fixture's ball.
class BallLookTest : public WorldTest {
protected:
    tf::AuthoredScene world;
    void SetUp() override {
        WorldTest::SetUp();
        Laya::Init();
        ItemManager::inst().Init();
        SkinManager::inst().Init();
        tf::useLevels(tf::levelFile().dump());
        world = tf::buildScene();
        world.resources->find("actors/actor_1/model")->addComponent<MeshRenderer>();
        GameSceneMgr::inst().Init(world.scene, world.resources, world.fog);
    }
};

TEST_F(BallLookTest, ChangingTheEffectTwiceLeavesOneAndReusesTheNodeGivenBack) {
    GameSceneMgr& mgr = GameSceneMgr::inst();
    mgr.ResetDisplay(1, 1);
    Node* ball = mgr.ballNode();
    Node* model = ball->child(0);
    Node* still = ball->findChild("eff_noRotation");
    // 11003 rides on the turning model, 11001 on the still child.
    mgr.setActorEff(11003, nullptr);
    ASSERT_EQ(model->childCount(), 1u);
    Node* heart = model->child(0);
    EXPECT_EQ(heart->name(), "11003");
    mgr.setActorEff(11001, nullptr);
    EXPECT_EQ(model->childCount(), 0u);
    ASSERT_EQ(still->childCount(), 1u);
    EXPECT_EQ(still->child(0)->name(), "11001");
    mgr.setActorEff(11003, nullptr);
    ASSERT_EQ(model->childCount(), 1u);
    EXPECT_EQ(model->child(0), heart);
    EXPECT_EQ(still->childCount(), 0u);
    // No effect, and an item that does not exist: nothing stays on the ball.
    mgr.setActorEff(11000, nullptr);
    mgr.setActorEff(11999, nullptr);
    EXPECT_EQ(model->childCount(), 0u);
    EXPECT_EQ(still->childCount(), 0u);
    EXPECT_EQ(Log::errorCount(), 0u);
}

TEST_F(BallLookTest, LooksAreLoadedAtStartAndFollowTheSkinSelection) {
    GameSceneMgr& mgr = GameSceneMgr::inst();
    // Every skin item has a slot from the start; only shown looks get their texture.
    EXPECT_EQ(mgr.acotrMaterials.count(11001), 1u);
    EXPECT_EQ(mgr.GetMateria(10001), nullptr);
    mgr.LoadSkins();
    ASSERT_NE(mgr.GetMateria(10001), nullptr);
    EXPECT_EQ(mgr.GetMateria(11001), nullptr);
    mgr.ResetDisplay(1, 1);
    MeshRenderer* look = mgr.ballNode()->child(0)->getComponent<MeshRenderer>();
    EXPECT_EQ(look->mainTexture(), mgr.GetMateria(10000));
    // Selecting a skin reaches the ball through the skin manager's handler.
    SkinManager::inst().SetCurSkin(SkinType::None, 2, false);
    EXPECT_EQ(look->mainTexture(), mgr.GetMateria(10002));
    SkinManager::inst().SetCurSkin(SkinType::Eff, 3, false);
    EXPECT_EQ(mgr.ballNode()->child(0)->child(0)->name(), "11003");
}

}  // namespace
