// The kill test, short: the real game killed 20 times at random moments on one data
// folder (tools/endurance/kill_test.py checks the store against the game's ledger after
// every kill). Its own checks are tried first on states that lost something.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/Run.h"

namespace fs = std::filesystem;

namespace {
int runTool(const std::string& args, const fs::path& out) {
    const std::string cmd = std::string("python3 ") + GLOMER_SOURCE_DIR +
                            "/tools/endurance/kill_test.py " + args + " > " + out.string() +
                            " 2>&1";
    const int status = std::system(cmd.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
}  // namespace

TEST(KillTest, TheChecksCatchAHalfAppliedPurchaseASplitOperationAndAnOldStore) {
    const fs::path work = freshDir("kill-self");
    EXPECT_EQ(runTool("--self-test", work / "out.txt"), 0) << readAll(work / "out.txt");
    fs::remove_all(work);
}

TEST(KillTest, TwentyKillsAtRandomMomentsLoseNoCoinNoSkinAndNoProgress) {
    const fs::path work = freshDir("kill");
    const int rc = runTool(std::string("--game ") + GLOMER_BINARY +
                               " --kills 20 --rounds 2 --life 0 --work " + (work / "run").string(),
                           work / "out.txt");
    const std::string out = readAll(work / "out.txt");
    ASSERT_EQ(rc, 0) << out;
    const auto figures = nlohmann::json::parse(out.substr(out.find('{')), nullptr, false);
    ASSERT_FALSE(figures.is_discarded()) << out;
    EXPECT_EQ(figures["kills"], 20);
    // The session did what it is there for: runs won and paid, skins bought.
    EXPECT_GT(figures["ops"].value("win", 0), 0) << out;
    EXPECT_GT(figures["ops"].value("pay", 0), 0) << out;
    EXPECT_GT(figures["ops"].value("buy", 0), 0) << out;
    fs::remove_all(work);
}
