// The game loads the shipped level modules at start-up, without an error.
#include <gtest/gtest.h>

#include <filesystem>

#include "support/Run.h"

// Plays 120 frames without a script and reads the report: at least 40 level modules must be
// counted, and play must already be on at level 1 with a target score of 600.
TEST(Levels, TheShippedLevelsLoadAtStartUp) {
    const auto work = freshDir("levels");
    RunResult r = runGame(work, "--frames 120 --seed 3 --data-dir " + (work / "d").string());
    ASSERT_EQ(r.exitCode, 0) << r.log;
    EXPECT_EQ(r.report["errorCount"], 0) << r.log;
    EXPECT_GE(r.report["gameMgr"]["levelModules"].get<int>(), 40) << r.report.dump();
    EXPECT_EQ(r.report["gameMgr"]["lvl"], 1);
    EXPECT_EQ(r.report["gameMgr"]["isPlay"], true);
    EXPECT_EQ(r.report["gameMgr"]["targetScore"], 600);
    std::filesystem::remove_all(work);
}
