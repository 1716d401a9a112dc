// Whole runs of the real executable, headless.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "support/Run.h"

namespace fs = std::filesystem;

TEST(Startup, FirstLaunchRunsOnceAndTheEntryIsInTheScene) {
    const fs::path work = freshDir("first");
    // Both launches below share this data directory; it is what lets the second one know that it
    // is not the first.
    const std::string data = (work / "data").string();
    RunResult a = runGame(work, "--frames 600 --seed 1 --data-dir " + data);
    ASSERT_EQ(a.exitCode, 0) << a.log;
    EXPECT_EQ(a.report["frames"], 600);
    EXPECT_EQ(a.report["entry"]["firstLaunch"], true);
    EXPECT_EQ(a.report["errorCount"], 0) << a.log;
    // Only top-level nodes are looked at, and the component must be the first one on its node.
    bool entry = false;
    for (const auto& n : a.scene)
        entry = entry || (n["name"] == "GlomerEntry" && n["components"][0] == "GlomerEntry");
    EXPECT_TRUE(entry);

    RunResult b = runGame(work, "--frames 10 --data-dir " + data);
    ASSERT_EQ(b.exitCode, 0) << b.log;
    EXPECT_EQ(b.report["entry"]["firstLaunch"], false);
    fs::remove_all(work);
}

TEST(Startup, BackKeyFromTheScriptRaisesOnPauseKey) {
    const fs::path work = freshDir("back");
    // The temporary stream closes at the end of this statement, so the script is fully on disk
    // before the game starts.
    std::ofstream(work / "input.txt") << "10 back\n20 back\n30 quit\n";
    RunResult r = runGame(work, "--frames 100 --data-dir " + (work / "d").string() + " --script " +
                                    (work / "input.txt").string());
    ASSERT_EQ(r.exitCode, 0) << r.log;
    // The quit at frame 30 ends the run ahead of the 100-frame limit.
    EXPECT_EQ(r.report["frames"], 30);
    EXPECT_EQ(r.report["entry"]["pauseKeys"], 2);
    fs::remove_all(work);
}

TEST(Startup, ABadScriptLineStopsTheRunNamingTheLine) {
    const fs::path work = freshDir("badscript");
    std::ofstream(work / "input.txt") << "10 back\n20 fly away\n";
    RunResult r = runGame(
        work, "--data-dir " + (work / "d").string() + " --script " + (work / "input.txt").string());
    EXPECT_NE(r.exitCode, 0);
    EXPECT_NE(r.log.find("line 2"), std::string::npos) << r.log;
    fs::remove_all(work);
}

TEST(Startup, ACorruptSettingsDatabaseIsLoggedAndTheGameStillStarts) {
    const fs::path work = freshDir("corruptdb");
    const fs::path data = work / "data";
    // An ofstream doesn't create missing folders, so the data directory must exist before the bad
    // file is written.
    fs::create_directories(data);
    std::ofstream(data / "settings.db", std::ios::binary) << std::string(8192, '\x13');
    RunResult r = runGame(work, "--frames 30 --data-dir " + data.string());
    ASSERT_EQ(r.exitCode, 0) << r.log;
    EXPECT_EQ(r.report["frames"], 30);
    // A lower bound, since the test fixes only that the failure is logged, not how many errors it
    // takes.
    EXPECT_GE(r.report["errorCount"].get<int>(), 1);
    EXPECT_NE(r.log.find("moved aside"), std::string::npos) << r.log;
    // With the old file moved aside nothing stored is left to read, so the run counts as a first
    // launch.
    EXPECT_EQ(r.report["entry"]["firstLaunch"], true);
    fs::remove_all(work);
}
