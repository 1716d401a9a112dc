// A long endless run of the real executable on the shipped levels: the ball collects, is hit,
// dies and is revived over and over, and neither the scene nor the pools grow.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <future>

#include "support/Run.h"

namespace fs = std::filesystem;

namespace {

// Every 200 frames a revive (it does nothing while the ball lives) and, once the result screen
// has gone and the guide shows, a drag down that turns right or left: the ball weaves over the
// track and plays on after each death.
std::string weaving(int frames) {
    std::string s = "60 down 270 620\n62 move 270 680\n64 up\n";
    for (int f = 200; f < frames; f += 200) {
        const int x = (f / 200) % 2 ? 420 : 120;
        s += std::to_string(f) + " event TEST_REVIVE\n" + std::to_string(f + 60) +
             " down 270 620\n" + std::to_string(f + 62) + " move 270 680\n" +
             std::to_string(f + 64) + " move " + std::to_string(x) + " 680\n" +
             std::to_string(f + 66) + " up\n";
    }
    return s;
}

TEST(EndlessRun, ThirtySixThousandFramesKeepTheNodeCountFlatAndThePoolsBalanced) {
    const fs::path work = freshDir("endless");
    auto start = [&](const std::string& name, int frames) {
        const fs::path dir = work / name;
        fs::create_directories(dir);
        std::ofstream(dir / "script.txt") << weaving(frames);
        return std::async(std::launch::async, [dir, frames] {
            return runGame(dir, "--frames " + std::to_string(frames) + " --seed 11 --script " +
                                    (dir / "script.txt").string() + " --data-dir " +
                                    (dir / "data").string());
        });
    };
    auto earlyRun = start("early", 12000);
    auto lateRun = start("late", 36000);
    const RunResult early = earlyRun.get();
    const RunResult late = lateRun.get();
    fs::remove_all(work);
    for (const RunResult* r : {&early, &late}) {
        ASSERT_EQ(r->exitCode, 0) << r->log;
        EXPECT_EQ(r->report["errorCount"], 0) << r->log;
    }
    // It was played: blocks were collected, the ball died and came back many times.
    EXPECT_GT(late.report["events"].value("OnRevive", 0), 5);
    EXPECT_GT(late.report["events"].value("OnScoreChange", 0), 500);
    const auto& a = early.report["track"];
    const auto& b = late.report["track"];
    EXPECT_EQ(a["nodes"], b["nodes"]);
    EXPECT_EQ(a["pooled"]["registered"], b["pooled"]["registered"]);
    // Every pooled node is free or in use: none was lost on the way.
    for (const auto* t : {&a, &b}) {
        EXPECT_EQ((*t)["pooled"]["registered"].get<int>(),
                  (*t)["pooled"]["free"].get<int>() + (*t)["pooled"]["used"].get<int>());
        EXPECT_LE((*t)["blocksOnBall"].get<int>(), 250);
    }
}

}  // namespace
