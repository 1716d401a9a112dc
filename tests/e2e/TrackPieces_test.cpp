// Whole headless runs of the real executable over a level file made for the test (one module
// per kind of piece): the run starts on the module of the piece under test, the input script
// starts it with one tap, and the report and the dumped scene show what the piece did.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "support/Run.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// The first node named `name`, depth first; with activeOnly only among nodes in play (the
// templates and pools are inactive).
const json* findNode(const json& list, const std::string& name, bool activeOnly = true) {
    for (const auto& n : list) {
        if (activeOnly && !n["activeInHierarchy"]) continue;
        if (n["name"] == name) return &n;
        if (const json* c = findNode(n["children"], name, activeOnly)) return c;
    }
    return nullptr;
}

// Nodes named `prefix`... directly under `n` that are active.
int activeChildren(const json& n, const std::string& prefix) {
    int k = 0;
    for (const auto& c : n["children"])
        k += c["activeInHierarchy"] && c["name"].get<std::string>().rfind(prefix, 0) == 0;
    return k;
}

class TrackPieces : public ::testing::Test {
protected:
    void SetUp() override { work = freshDir("pieces"); }
    void TearDown() override { fs::remove_all(work); }

    // A run that starts on the fixture's module `name`, `frames` long.
    RunResult run(const std::string& name, int frames, const std::string& script = kTap,
                  int seed = 5, const std::function<void(json&)>& change = nullptr) {
        const fs::path dir = work / name;
        const fs::path bundle = dir / "data" / "Resources" / "datas" / "datas.ab";
        fs::create_directories(bundle.parent_path());
        std::ifstream in(fs::path(GLOMER_SOURCE_DIR) / "tests/e2e/fixtures/track_pieces.json");
        json levels = json::parse(in);
        bool found = false;
        for (json& m : levels["lvls"]) {
            if (m["name"] != name) continue;
            m["hardLvl"] = 6;  // the start module
            if (change) change(m);
            found = true;
        }
        EXPECT_TRUE(found) << name;
        std::ofstream(bundle) << levels.dump();
        std::ofstream(dir / "script.txt") << script;
        return runGame(dir, "--frames " + std::to_string(frames) + " --seed " +
                                std::to_string(seed) + " --script " +
                                (dir / "script.txt").string() + " --data-dir " +
                                (dir / "data").string());
    }
    static const json& ball(const RunResult& r) { return r.report["ball"]; }
    static int events(const RunResult& r, const char* name) {
        return r.report["events"].value(name, 0);
    }
    // The blocks stuck on the ball's model in the dump.
    static int stuckBlocks(const RunResult& r) {
        const json* model = findNode(r.scene, "model");
        return model ? activeChildren(*model, "coin") : -1;
    }

    // A press on the road that becomes a drag straight down: the run starts, no steering.
    static constexpr const char* kTap = "60 down 270 620\n62 move 270 680\n64 up\n";
    fs::path work;
};

TEST_F(TrackPieces, CoinsMakeTheScoreAndTheBallGrowByTheRule) {
    // 40 blocks along the middle of the track, from 2 to 22: all on the ball by frame 310.
    RunResult r = run("coins", 310);
    ASSERT_EQ(r.exitCode, 0) << r.log;
    EXPECT_EQ(r.report["errorCount"], 0) << r.log;
    EXPECT_EQ(r.report["gameMgr"]["score"], 40);
    EXPECT_EQ(ball(r)["coinCount"], 40);
    EXPECT_NEAR(ball(r)["size"].get<float>(), 1.02f * 1.02f, 1e-5f);  // a step every 20 blocks
    EXPECT_EQ(stuckBlocks(r), 40);
    const json* actor = findNode(r.scene, "actor_1");
    ASSERT_NE(actor, nullptr);
    EXPECT_NEAR((*actor)["scale"][0].get<float>(), 1.0404f, 1e-5f);
}

TEST_F(TrackPieces, AWallHitCostsAThirdOfTheBlocksAndHalfTheScore) {
    // 30 blocks, then a log across the track at 20.
    RunResult r = run("wall", 360);
    ASSERT_EQ(r.exitCode, 0) << r.log;
    EXPECT_EQ(r.report["errorCount"], 0) << r.log;
    EXPECT_EQ(ball(r)["lastContact"], "obWood");
    EXPECT_EQ(ball(r)["state"], "rolling");
    // 500 points are asked for, half of the 30 are taken.
    EXPECT_EQ(r.report["gameMgr"]["score"], 15);
    EXPECT_EQ(stuckBlocks(r), 20);
    EXPECT_EQ(ball(r)["size"], 1.0);  // 1.02 shrinks to the floor
    EXPECT_EQ(ball(r)["coinCount"], 20);
    // The ten that flew off fell out of sight and went back to their pool.
    const json* shelf = findNode(r.scene, "pools", false);
    ASSERT_NE(shelf, nullptr);
    const json* coins = findNode((*shelf)["children"], "coin0", false);
    ASSERT_NE(coins, nullptr);
    EXPECT_GE((*coins)["children"].size(), 10u);
    const json* flown = findNode(r.scene, "bownCoinPar", false);
    ASSERT_NE(flown, nullptr);
    EXPECT_EQ(activeChildren(*flown, "coin"), 0);
}

TEST_F(TrackPieces, ABoulderFlattensASmallBallIntoOneDeath) {
    RunResult r = run("boulder", 350);
    ASSERT_EQ(r.exitCode, 0) << r.log;
    EXPECT_EQ(r.report["errorCount"], 0) << r.log;
    EXPECT_EQ(ball(r)["lastContact"], "gunqiu");
    EXPECT_EQ(ball(r)["state"], "dead");
    EXPECT_EQ(events(r, "OnDead"), 1);
    EXPECT_EQ(events(r, "OnGameOver"), 1);
    // The boulder started rolling towards the ball when the ball crossed its trigger.
    const json* stone = findNode(r.scene, "gunqiu");
    ASSERT_NE(stone, nullptr);
    EXPECT_LT((*stone)["localPosition"][2].get<float>(), 0.f + 1e-6f);
}

TEST_F(TrackPieces, AButtonOpensTheDoorAndLetsTheBallJumpTheBigHole) {
    // The button at 0.8, the door at 8, the gap across the whole track from 14 to 16.7.
    RunResult r = run("bighole", 300);
    ASSERT_EQ(r.exitCode, 0) << r.log;
    EXPECT_EQ(r.report["errorCount"], 0) << r.log;
    EXPECT_EQ(ball(r)["state"], "rolling");
    EXPECT_EQ(events(r, "OnDead"), 0);
    EXPECT_GT(ball(r)["travelled"].get<float>(), 20.f);
    const json* door = findNode(r.scene, "obDoor");
    ASSERT_NE(door, nullptr);
    EXPECT_NEAR((*door)["position"][1].get<float>(), 2.f, 1e-4f);  // open
    // Without the button the same gap swallows the ball.
    RunResult fall = run("bighole", 300, kTap, 5, [](json& m) { m["dyobstacle"] = json::array(); });
    ASSERT_EQ(fall.exitCode, 0) << fall.log;
    EXPECT_EQ(ball(fall)["state"], "dead");
    EXPECT_EQ(events(fall, "OnDead"), 1);
    EXPECT_EQ(ball(fall)["lastContact"], "hole");
}

TEST_F(TrackPieces, ARampLiftsTheWorld) {
    // The ramp stands at 10; the ball rolls from the end of the drop-in (about frame 110), and
    // at frame 200 it is part way up.
    RunResult r = run("ramp", 200);
    ASSERT_EQ(r.exitCode, 0) << r.log;
    EXPECT_EQ(r.report["errorCount"], 0) << r.log;
    const json* scene = findNode(r.scene, "scene");
    ASSERT_NE(scene, nullptr);
    const float up = (ball(r)["travelled"].get<float>() - 10.f) / 1.8f * 0.72f;
    ASSERT_GT(up, 0.1f);
    ASSERT_LT(up, 0.72f);
    // The ramp sets the height before the frame's move (0.24 along, 0.096 up).
    EXPECT_NEAR(-(*scene)["position"][1].get<float>(), up, 0.1f);
    // Later the ball has left the ramp and landed again.
    RunResult later = run("ramp", 300);
    const json* after = findNode(later.scene, "scene");
    ASSERT_NE(after, nullptr);
    EXPECT_EQ((*after)["position"][1].get<float>(), 0.f);
    EXPECT_EQ(ball(later)["state"], "rolling");
}

TEST_F(TrackPieces, AHillKillsASmallBall) {
    RunResult r = run("hill", 250);
    ASSERT_EQ(r.exitCode, 0) << r.log;
    EXPECT_EQ(r.report["errorCount"], 0) << r.log;
    EXPECT_EQ(ball(r)["state"], "dead");
    EXPECT_EQ(events(r, "OnDead"), 1);
    EXPECT_NEAR(ball(r)["travelled"].get<float>(), 10.f, 0.5f);
}

TEST_F(TrackPieces, EveryOtherPieceKindPlaysWithoutAnError) {
    for (const char* name : {"slidingWalls", "trapAndFan", "hammer", "sinking", "slider", "rill",
                             "holes", "moreHoles", "breakables", "tools", "decorations"}) {
        RunResult r = run(name, 450, kTap, 7);
        ASSERT_EQ(r.exitCode, 0) << name << "\n" << r.log;
        EXPECT_EQ(r.report["errorCount"], 0) << name << "\n" << r.log;
        EXPECT_LE(events(r, "OnDead"), 1) << name;
    }
}

}  // namespace
