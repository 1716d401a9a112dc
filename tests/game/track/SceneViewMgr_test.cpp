// The track view builder on a small authored scene: laying out a run, adding
// and recycling modules while the world moves, and what it arms on each piece.
#include "game/track/SceneViewMgr.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

#include "engine/core/Assets.h"
#include "engine/core/Random.h"
#include "game/device/AssetManager.h"
#include "game/track/ParkourDataMgr.h"
#include "game/track/objects/CoinCollectMechine.h"
#include "game/track/objects/CoinComponent.h"
#include "game/track/objects/HoleComponent.h"
#include "game/track/objects/ObstacleComponent.h"
#include "game/track/objects/RillComponent.h"
#include "game/track/objects/SceneObjComponent.h"
#include "support/Fixture.h"
#include "support/TrackFixture.h"

namespace tf = track_fixture;
using Pools = Rundle::NodePoolManager;

namespace {

constexpr int32_t kLvlMode = 1;

class SceneViewMgrTest : public WorldTest {
protected:
    tf::AuthoredScene world;

    void SetUp() override {
        WorldTest::SetUp();
        Laya::Init();
        Random::seed(3);
        tf::useLevels(tf::levelFile().dump());
    }
    GameSceneMgr& init(const nlohmann::json& levels = tf::levelFile()) {
        tf::useLevels(levels.dump());
        world = tf::buildScene();
        GameSceneMgr& mgr = GameSceneMgr::inst();
        mgr.Init(world.scene, world.resources, world.fog);
        return mgr;
    }
    static SceneViewMgr& view() { return *GameSceneMgr::inst().viewMgr; }

    // z of every placed, active road piece, by the module index that placed it.
    static std::map<int32_t, std::vector<float>> roadsByModule() {
        std::map<int32_t, std::vector<float>> out;
        for (const auto& ref : view().objs) {
            SceneObjComponent* so = ref.get();
            if (!so || !so->node().activeInHierarchy()) continue;
            if (so->poolToken.rfind("road", 0) != 0) continue;
            out[so->roadIndex].push_back(so->node().localPosition().z);
        }
        for (auto& [i, zs] : out) std::sort(zs.begin(), zs.end());
        return out;
    }
    static std::set<std::string> keysInUse() {
        std::set<std::string> keys;
        for (const auto& [key, units] : Pools::dics) keys.insert(key);
        return keys;
    }
    static bool logged(const std::string& part) {
        for (const auto& e : Log::errors()) {
            if (e.find(part) != std::string::npos) return true;
        }
        return false;
    }
};

TEST_F(SceneViewMgrTest, InitTakesTheScenesTemplatesApart) {
    GameSceneMgr& mgr = init();
    EXPECT_FALSE(world.resources->activeSelf());
    ASSERT_EQ(mgr.roadSrcs.size(), 8u);
    EXPECT_FALSE(mgr.roadSrcs[0]);
    EXPECT_EQ(mgr.getRoadSrc(1)->name(), "road1");
    EXPECT_EQ(mgr.getRoadSrc(3)->name(), "road3");
    EXPECT_EQ(mgr.getRoadSrc(8), nullptr);
    EXPECT_EQ(mgr.getRoadSrc(-1), nullptr);
    // The first road's sides are copied onto every other road, and only once onto none of them
    // twice.
    auto count = [](Node* n, const char* name) {
        int k = 0;
        for (const auto& c : n->children()) k += c->name() == name;
        return k;
    };
    EXPECT_EQ(count(mgr.getRoadSrc(1), "sideL"), 1);
    for (int r = 2; r <= 7; ++r) {
        EXPECT_EQ(count(mgr.getRoadSrc(r), "sideL"), 1) << r;
        EXPECT_EQ(count(mgr.getRoadSrc(r), "sideR"), 1) << r;
        EXPECT_EQ(mgr.getRoadSrc(r)->findChild("sideL")->localPosition(),
                  glm::vec3(-1.2f, 0.f, 5.f));
    }
    // The two holes of the two-sided road know their index.
    std::vector<int32_t> sides;
    for (const auto& c : mgr.getRoadSrc(5)->children()) {
        if (auto* h = c->getComponent<HoleComponent>()) sides.push_back(h->l < 0 ? 0 : 1);
    }
    EXPECT_EQ(sides, (std::vector<int32_t>{0, 1}));
    EXPECT_NE(mgr.getRoadSrc(3)->findChild("xiaoHeCol")->getComponent<RillComponent>(), nullptr);

    // Every kind: entry 0 empty, templates in authored order, each with its components.
    EXPECT_EQ(mgr.obstacleSrc.size(), 6u);
    EXPECT_EQ(mgr.treeSrc.size(), 9u);
    EXPECT_EQ(mgr.coinSrc.size(), 3u);
    EXPECT_EQ(mgr.obstacleSrc[2]->name(), "shibi2");
    EXPECT_NE(mgr.obstacleSrc[2]->getComponent<ObstacleComponent>(), nullptr);
    for (const auto& c : mgr.coinSrc) {
        auto* so = c->getComponent<SceneObjComponent>();
        ASSERT_NE(so, nullptr);
        EXPECT_EQ(so->coin.get(), c->getComponent<CoinComponent>());
    }
    EXPECT_EQ(mgr.obstacleP->parent(), world.scene);
    EXPECT_EQ(mgr.effP->parent(), world.scene);
    EXPECT_EQ(mgr.startPos, glm::vec3(0.f, 0.3f, 0.f));
    // The effect nodes are the first free nodes of their pools.
    EXPECT_EQ(Pools::inst().freeCount("eff_big"), 1u);
    EXPECT_EQ(mgr.getActorSrc(1)->name(), "actor_1");
    EXPECT_EQ(mgr.getActorSrc(2), nullptr);

    // A second Init changes nothing.
    Node* more = tf::make("resources", nullptr);
    mgr.Init(world.scene, more, world.fog);
    EXPECT_TRUE(more->activeSelf());
    EXPECT_EQ(mgr.roadSrcs.size(), 8u);
}

TEST_F(SceneViewMgrTest, ARunStartsWithThreeModulesAtOffsetsZeroThreeAndSix) {
    GameSceneMgr& mgr = init();
    mgr.ResetDisplay(1, kLvlMode);
    SceneViewMgr& v = view();
    EXPECT_EQ(v.curRoadLength, 6);
    EXPECT_EQ(v.roadIndex, 2);
    auto roads = roadsByModule();
    ASSERT_EQ(roads.size(), 3u);
    EXPECT_EQ(roads[0], (std::vector<float>{0, 10, 20}));
    EXPECT_EQ(roads[1], (std::vector<float>{30, 40, 50}));
    EXPECT_EQ(roads[2], (std::vector<float>{60, 70, 80}));
    EXPECT_EQ(LvlMgr::inst().prevLvl, v.prevRoadId);

    // After the world has rolled 30 units: the next module starts where the last one ends
    // (6 + 3), and the start module is given back.
    tf::rollToNextTrigger(mgr);
    EXPECT_FLOAT_EQ(mgr.scene->position().z, -30.f);
    v.addNewRoad();
    EXPECT_EQ(v.roadIndex, 3);
    EXPECT_EQ(v.curRoadLength, 9);
    roads = roadsByModule();
    EXPECT_EQ(roads.count(0), 0u);
    EXPECT_EQ(roads[3], (std::vector<float>{90, 100, 110}));
    // The ball node is placed at the origin and every piece watches it.
    ASSERT_NE(mgr.ballNode(), nullptr);
    EXPECT_EQ(mgr.ballNode()->position(), glm::vec3(0.f));
}

TEST_F(SceneViewMgrTest, ThreeHundredModulesComeAndGoWithoutNewNodesOncePoolsAreWarm) {
    GameSceneMgr& mgr = init();
    mgr.ResetDisplay(1, kLvlMode);
    SceneViewMgr& v = view();
    // The pools were filled ahead of play for the most demanding modules: no piece is made.
    const size_t nodes = Scene::get().nodeCount();
    size_t mostObjs = 0;
    for (int i = 0; i < 300; ++i) {
        tf::rollToNextTrigger(mgr);
        v.addNewRoad();
        ASSERT_EQ(Scene::get().nodeCount(), nodes) << "module " << i;
        mostObjs = std::max(mostObjs, v.objs.size());
        // The view holds the ball's module and the two after it.
        ASSERT_EQ(roadsByModule().size(), 3u);
    }
    EXPECT_EQ(v.roadIndex, 302);
    // Each pooled piece is listed once, however often it is placed.
    size_t pooled = 0;
    for (const std::string& key : keysInUse()) {
        if (key.rfind("eff_", 0) != 0 && key != "actor_1") pooled += Pools::dics[key].size();
    }
    EXPECT_LE(mostObjs, pooled);
    EXPECT_EQ(Log::errorCount(), 0u) << Log::errors().front();

    // A new run gives every piece back: each pool holds all of its nodes again.
    v.returnPool();
    Pools& pools = Pools::inst();
    for (const std::string& key : keysInUse()) {
        if (key.rfind("eff_", 0) == 0 || key == "actor_1") continue;
        EXPECT_EQ(pools.usedCount(key), 0u) << key;
        EXPECT_EQ(pools.freeCount(key), Pools::dics[key].size()) << key;
    }
    mgr.ResetDisplay(1, kLvlMode);
    EXPECT_EQ(roadsByModule().size(), 3u);
}

TEST_F(SceneViewMgrTest, PiecesAreArmedFromTheirRecords) {
    GameSceneMgr& mgr = init();
    mgr.ResetDisplay(1, kLvlMode);
    Node* ball = mgr.ballNode();
    int walls = 0, holes = 0, rills = 0, trees = 0;
    for (const auto& ref : view().objs) {
        Node& n = ref->node();
        if (!n.activeInHierarchy()) continue;
        const std::string& key = ref->poolToken;
        if (auto* ob = n.getComponent<ObstacleComponent>(); ob && key == "ob0") {
            ++walls;
            EXPECT_FLOAT_EQ(ob->speed, 1.33f);
            EXPECT_FLOAT_EQ(n.localPosition().x, -0.6f);
            EXPECT_EQ(n.parent(), mgr.obstacleP.get());
        }
        for (const auto& c : n.children()) {
            if (auto* h = c->getComponent<HoleComponent>()) {
                ++holes;
                EXPECT_EQ(h->targetTf.get(), ball);
            }
            if (auto* r = c->getComponent<RillComponent>()) {
                ++rills;
                EXPECT_TRUE(r->canCheck);
                EXPECT_EQ(r->selfTf.get(), c.get());
                EXPECT_EQ(r->targetTf.get(), ball);
            }
        }
        if (key == "decorate2") {
            ++trees;
            EXPECT_FLOAT_EQ(n.localScale().x, 1.5f);
            EXPECT_NEAR(n.localEulerAngles().y, 90.f, 1e-3f);
        }
    }
    // Easy modules of the fixture carry a wall, a hole road and a water road each;
    // two of the three dealt modules are Easy.
    EXPECT_GE(walls, 1);
    EXPECT_GE(holes, 1);
    EXPECT_GE(rills, 1);
    EXPECT_GE(trees, 1);
}

TEST_F(SceneViewMgrTest, ABlockStuckToTheBallIsNotGivenBackWithItsModule) {
    GameSceneMgr& mgr = init();
    mgr.ResetDisplay(1, kLvlMode);
    SceneViewMgr& v = view();
    std::vector<CoinComponent*> startCoins;
    for (const auto& ref : v.objs) {
        if (ref->roadIndex == 0 && ref->coin) startCoins.push_back(ref->coin.get());
    }
    ASSERT_GE(startCoins.size(), 2u);
    startCoins[0]->isAttach = true;
    tf::rollToNextTrigger(mgr);
    v.addNewRoad();
    // The free block may be placed again right away by the new module, but not the stuck one.
    auto module = [](CoinComponent* c) { return c->getComponent<SceneObjComponent>()->roadIndex; };
    EXPECT_TRUE(startCoins[0]->node().activeInHierarchy());
    EXPECT_EQ(module(startCoins[0]), 0);
    EXPECT_NE(startCoins[0]->node().parent(), Pools::inst().pooltF());
    EXPECT_TRUE(!startCoins[1]->node().activeInHierarchy() || module(startCoins[1]) == 3);
    // Every placed block is listed once for the magnet.
    std::set<CoinComponent*> seen;
    for (const auto& c : mgr.coinComs) EXPECT_TRUE(seen.insert(c.get()).second);
}

TEST_F(SceneViewMgrTest, BlocksHeldByTheBallTakeNoNewNodesFromThePools) {
    GameSceneMgr& mgr = init();
    mgr.ResetDisplay(1, kLvlMode);
    SceneViewMgr& v = view();
    const size_t nodes = Scene::get().nodeCount();
    // A full shell, and the third of it a hit knocks off still falling: blocks that stay out
    // of the pools while module after module is built.
    const int32_t full = CoinCollectMechine::MAX_COUNT;
    const int32_t held = full + (full + 2) / 3;
    int32_t stuck = 0;
    for (int i = 0; i < 400 && stuck < held; ++i) {
        for (const auto& ref : v.objs) {
            CoinComponent* c = ref->coin.get();
            if (stuck == held || !c || c->isAttach || !ref->node().activeInHierarchy()) continue;
            if (ref->roadIndex != v.roadIndex - v.reloadRoadCount) continue;  // given back next
            c->isAttach = true;
            ++stuck;
        }
        tf::rollToNextTrigger(mgr);
        v.addNewRoad();
        ASSERT_EQ(Scene::get().nodeCount(), nodes) << "module " << i << ", " << stuck << " held";
    }
    EXPECT_EQ(stuck, held);
}

TEST_F(SceneViewMgrTest, TheEndModuleComesNextOnceArmedAndShowsItsGate) {
    nlohmann::json levels = tf::levelFile();
    // An end point on a module of another class is ignored.
    for (auto& m : levels["lvls"]) {
        if (m["hardLvl"] == 0) m["endPoint"] = {{"id", 1}, {"pos", tf::v3(0, 0, 2)}};
    }
    GameSceneMgr& mgr = init(levels);
    mgr.ResetDisplay(1, kLvlMode);
    SceneViewMgr& v = view();
    EXPECT_EQ(Pools::inst().usedCount("end0"), 0u);
    mgr.ToLoadEndModule(1);
    tf::rollToNextTrigger(mgr);
    v.addNewRoad();
    const int32_t endLvl = LvlMgr::inst().getEndLvl();
    EXPECT_EQ(v.prevRoadId, endLvl);
    EXPECT_EQ(ParkourDataMgr::inst().getLvlModoul(endLvl - 1)->hardLvl, 5);
    EXPECT_EQ(Pools::inst().usedCount("end0"), 1u);
    // Not armed again: the deck deals.
    tf::rollToNextTrigger(mgr);
    v.addNewRoad();
    EXPECT_NE(v.prevRoadId, endLvl);
}

TEST_F(SceneViewMgrTest, PickUpsAndDecorationsAppearByTheirChance) {
    nlohmann::json levels = tf::levelFile();
    for (auto& m : levels["lvls"]) {
        if (m["hardLvl"] != 6) continue;
        m["tools"] = {{{"id", 1}, {"pos", tf::v3(0, 0, 5)}, {"param", 100}},
                      {{"id", 2}, {"pos", tf::v3(0, 0, 8)}, {"param", 0}}};
    }
    GameSceneMgr& mgr = init(levels);
    for (int run = 0; run < 20; ++run) {
        mgr.ResetDisplay(1, kLvlMode);
        int magnets = 0, doubles = 0;
        for (const auto& ref : view().objs) {
            if (ref->roadIndex != 0 || !ref->node().activeInHierarchy()) continue;
            magnets += ref->poolToken == "tool0";
            doubles += ref->poolToken == "tool1";
        }
        EXPECT_EQ(magnets, 1);
        EXPECT_EQ(doubles, 0);
    }
}

TEST_F(SceneViewMgrTest, ATemplateWithoutWhatTheBuilderArmsIsLoggedAndLeftOut) {
    world = tf::buildScene();
    // The moving hazards lose their hazard component.
    Node* dyobs = world.resources->findChild("dyobs");
    for (const auto& h : dyobs->children()) h->getComponent<DyObstaticComponent>()->destroy();
    step();
    tf::useLevels(tf::levelFile().dump());
    GameSceneMgr& mgr = GameSceneMgr::inst();
    mgr.Init(world.scene, world.resources, world.fog);
    mgr.ResetDisplay(1, kLvlMode);
    for (int i = 0; i < 30; ++i) {
        tf::rollToNextTrigger(mgr);
        view().addNewRoad();
    }
    EXPECT_TRUE(logged("dyob1")) << (Log::errors().empty() ? "" : Log::errors().front());
    EXPECT_EQ(Log::errorCount(), 1u);
    EXPECT_EQ(Pools::inst().usedCount("dyob1"), 0u);
    EXPECT_FALSE(Pools::inst().hasPool("dyob1"));
}

TEST_F(SceneViewMgrTest, AModuleNumberWithoutAModulePlacesNothing) {
    GameSceneMgr& mgr = init();
    mgr.ResetDisplay(1, kLvlMode);
    SceneViewMgr& v = view();
    const int32_t shown = v.prevRoadId;
    const size_t listed = v.objs.size();
    v.showView(999, 12, 7);
    EXPECT_EQ(v.prevRoadId, shown);
    EXPECT_EQ(v.objs.size(), listed);
}

}  // namespace

namespace {

// The shipped scene and levels: the main scene without its entry, the real level file.
class MainSceneTrackTest : public WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        Laya::Init();
        auto text = Assets::readText("scenes/main");
        ASSERT_TRUE(text);
        nlohmann::json roots = nlohmann::json::parse(*text);
        nlohmann::json world = nlohmann::json::array();
        for (const auto& r : roots) {
            if (r.value("name", "") != "GlomerEntry") world.push_back(r);
        }
        Scene::get().buildFromJson(world, nullptr, "scenes/main");
        Node* fog = Scene::get().find("camParent/fog");
        GameSceneMgr::inst().Init(Scene::get().findByName("scene"),
                                  Scene::get().findByName("resources"), fog);
    }
};

TEST_F(MainSceneTrackTest, ThreeHundredModulesOfTheShippedLevels) {
    Random::seed(1);
    GameSceneMgr& mgr = GameSceneMgr::inst();
    mgr.ResetDisplay(1, kLvlMode);
    SceneViewMgr& v = *mgr.viewMgr;
    // The pools were filled ahead of play: from the first run on, no piece is ever made.
    const size_t nodes = Scene::get().nodeCount();
    for (int i = 0; i < 300; ++i) {
        tf::rollToNextTrigger(mgr);
        v.addNewRoad();
        ASSERT_EQ(Scene::get().nodeCount(), nodes) << "module " << i;
    }
    EXPECT_LT(v.objs.size(), 2000u);
    v.returnPool();
    for (const auto& [key, units] : Pools::dics) {
        if (key.rfind("eff_", 0) == 0 || key == "actor_1" || key == "snow") continue;
        EXPECT_EQ(Pools::inst().usedCount(key), 0u) << key;
        EXPECT_EQ(Pools::inst().freeCount(key), units.size()) << key;
    }
    EXPECT_EQ(Log::errorCount(), 0u) << Log::errors().front();
}

}  // namespace
