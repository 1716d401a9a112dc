// Whole headless runs of the real executable with scripted drags: the world moves past the
// ball, a drag holds it at the track's edge, modules come and go, a run ends in one death,
// and a seed with a script always plays the same.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "support/Run.h"

namespace fs = std::filesystem;

namespace {

const nlohmann::json* findNode(const nlohmann::json& list, const std::string& name) {
    for (const auto& n : list) {
        if (n["name"] == name) return &n;
    }
    return nullptr;
}

// Every node of the dump, less the pools' per-key shelves (each made the first time its key
// gets a node back).
int nodeCount(const nlohmann::json& list, bool underPools = false) {
    int n = 0;
    for (const auto& node : list) {
        if (!underPools) ++n;
        n += nodeCount(node["children"], node["name"] == "pools");
    }
    return n;
}

class BallRun : public ::testing::Test {
protected:
    void SetUp() override { work = freshDir("ballrun"); }
    void TearDown() override { fs::remove_all(work); }

    RunResult run(const std::string& name, const std::string& script, int frames, int seed) {
        const fs::path dir = work / name;
        fs::create_directories(dir);
        std::ofstream(dir / "script.txt") << script;
        return runGame(dir, "--frames " + std::to_string(frames) + " --seed " +
                                std::to_string(seed) + " --script " +
                                (dir / "script.txt").string() + " --data-dir " +
                                (dir / "data").string());
    }
    // A drag from the home screen (shown from frame 40 on) that ends far to the right, then a
    // revive and a new drag every 100 frames, once the result screen has popped out (a revive
    // does nothing while the ball lives).
    static std::string reviving() {
        std::string s = "60 down 270 620\n62 move 600 620\n64 up\n";
        for (int f = 100; f < 3600; f += 100) {
            s += std::to_string(f) + " event TEST_REVIVE\n" + std::to_string(f + 30) +
                 " down 270 620\n" + std::to_string(f + 32) + " move 600 620\n" +
                 std::to_string(f + 34) + " up\n";
        }
        return s;
    }

    fs::path work;
};

TEST_F(BallRun, ADragToTheFarRightHoldsTheBallAtTheEdgeWhileTheWorldMoves7Point2ASecond) {
    // After the drop-in, which plays as the loading screen closes.
    RunResult r = run("right", "160 down 270 620\n162 move 600 620\n164 up\n", 600, 3);
    ASSERT_EQ(r.exitCode, 0) << r.log;
    EXPECT_EQ(r.report["errorCount"], 0) << r.log;
    const auto& ball = r.report["ball"];
    EXPECT_EQ(ball["state"], "rolling");
    EXPECT_NEAR(ball["x"].get<float>(), 0.95f, 1e-5f);
    // Play starts when the press becomes a drag, at frame 162; 0.24 units every second frame
    // from then on.
    const float travelled = ball["travelled"].get<float>();
    EXPECT_NEAR(travelled, 7.2f * (600 - 162) / 60.f, 0.25f);
    const nlohmann::json* actor = findNode(r.scene, "actor_1");
    ASSERT_NE(actor, nullptr);
    EXPECT_NEAR((*actor)["position"][0].get<float>(), 0.95f, 1e-5f);
    const nlohmann::json* scene = findNode(r.scene, "scene");
    ASSERT_NE(scene, nullptr);
    EXPECT_NEAR((*scene)["position"][2].get<float>(), -travelled, 1e-3f);
    // The first drag started the run.
    EXPECT_EQ(r.report["events"]["OnToGame"], 1);
    EXPECT_EQ(r.report["gameMgr"]["isPlay"], true);
}

TEST_F(BallRun, ARunWithoutSteeringEndsInExactlyOneDeath) {
    // A drag straight down starts the run without steering.
    RunResult r = run("wall", "60 down 270 620\n62 move 270 680\n64 up\n", 3600, 1);
    ASSERT_EQ(r.exitCode, 0) << r.log;
    EXPECT_EQ(r.report["errorCount"], 0) << r.log;
    const auto& ball = r.report["ball"];
    EXPECT_EQ(ball["state"], "dead");
    // It collected blocks on the way and grew by them.
    EXPECT_GT(ball["coinCount"].get<float>(), 20.f);
    EXPECT_GT(ball["size"].get<float>(), 1.f);
    EXPECT_EQ(r.report["events"]["OnDead"], 1);
    EXPECT_EQ(r.report["events"]["OnGameOver"], 1);
    EXPECT_EQ(r.report["gameMgr"]["isPlay"], false);
    // The ball went back to its pool; no ball node is left in play.
    EXPECT_EQ(findNode(r.scene, "actor_1"), nullptr);
}

TEST_F(BallRun, TheTrackGrowsAheadAndIsRecycledBehindWithoutNewNodes) {
    const std::string script = reviving();
    // The early look comes just before the first death (a revive starts the track again); the
    // ball rolls from the end of the drop-in, some 50 frames after the first drag.
    RunResult early = run("early", script, 650, 8);
    RunResult late = run("late", script, 3600, 8);
    ASSERT_EQ(early.exitCode, 0) << early.log;
    ASSERT_EQ(late.exitCode, 0) << late.log;
    EXPECT_EQ(early.report["errorCount"], 0) << early.log;
    EXPECT_EQ(late.report["errorCount"], 0) << late.log;
    // Modules were added as the ball travelled: more than the three laid out at the start.
    EXPECT_GT(early.report["ball"]["roadLength"].get<int>(), 9);
    EXPECT_GE(late.report["events"]["OnRevive"].get<int>(), 1);
    // Every piece comes from the pools made ahead of play.
    EXPECT_EQ(nodeCount(early.scene), nodeCount(late.scene));
    // Only the module being rolled on and the two ahead are on the track.
    const nlohmann::json* scene = findNode(late.scene, "scene");
    ASSERT_NE(scene, nullptr);
    int roads = 0;
    for (const auto& g : (*scene)["children"]) {
        if (g["name"] != "roads") continue;
        for (const auto& road : g["children"]) roads += road["activeInHierarchy"] ? 1 : 0;
    }
    EXPECT_LE(roads, 12);
}

TEST_F(BallRun, TheSameSeedAndScriptPlayTheSame) {
    const std::string script = reviving();
    RunResult a = run("a", script, 1500, 4);
    RunResult b = run("b", script, 1500, 4);
    ASSERT_EQ(a.exitCode, 0) << a.log;
    ASSERT_EQ(b.exitCode, 0) << b.log;
    // Everything but the wall-clock cost of the frames.
    ASSERT_TRUE(a.report.contains("frameCost"));
    a.report.erase("frameCost");
    b.report.erase("frameCost");
    EXPECT_EQ(a.report.dump(), b.report.dump());
    EXPECT_EQ(a.scene.dump(), b.scene.dump());
}

}  // namespace
