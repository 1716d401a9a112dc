// Headless runs: no audio device is opened, nothing is logged as an error,
// and what the game asked to play shows in the run report.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "support/Run.h"

namespace fs = std::filesystem;

TEST(SoundHeadless, TheSilentBackendTakesEveryRequestAndTheSwitchesAreKept) {
    const fs::path work = freshDir("sound-headless");
    std::ofstream(work / "input.txt") << "10 event TEST_PLAY_SE se/go\n"
                                         "20 event TEST_SE_SWITCH 0\n"
                                         "30 event TEST_PLAY_SE se/go\n"
                                         "40 quit\n";
    const std::string args = "--frames 100 --data-dir " + (work / "data").string() + " --script " +
                             (work / "input.txt").string();
    RunResult r = runGame(work, args);
    ASSERT_EQ(r.exitCode, 0) << r.log;
    EXPECT_EQ(r.report["errorCount"], 0) << r.log;
    EXPECT_EQ(r.report["sound"]["backend"], "null");
    EXPECT_EQ(r.report["sound"]["bgm"], 0);
    EXPECT_EQ(r.report["sound"]["effects"]["se/go"], 1);  // the second came after the switch
    EXPECT_EQ(r.report["sound"]["isOpenSe"], false);
    EXPECT_EQ(r.report["vibration"]["isOpenShake"], true);
    EXPECT_NE(r.log.find("audio: headless"), std::string::npos) << r.log;

    RunResult again = runGame(work, "--frames 5 --data-dir " + (work / "data").string());
    EXPECT_EQ(again.report["sound"]["isOpenSe"], false);
    fs::remove_all(work);
}
