// The bot of long runs: --autoplay-loop plays endless run after run, home through the result
// screen after each death, and --stats logs the figures of the run every N frames.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "support/Run.h"

namespace fs = std::filesystem;

TEST(AutoplayLoop, RunAfterRunThroughTheResultScreenWithTheFiguresLoggedOnTheWay) {
    const fs::path work = freshDir("autoplay-loop");
    // Two runs ended by the script (the bot may well outlive a short test), the rest is the bot's.
    std::ofstream(work / "endless.txt") << "60 tap ui/uis/screens/GameUI/home/modes/btnEndless\n"
                                           "1500 event TEST_STOP\n1501 event OnDead\n"
                                           "3500 event TEST_STOP\n3501 event OnDead\n";
    RunResult r =
        runGame(work,
                "--frames 6000 --seed 1 --ads fill=0 --autoplay-loop --stats 2000"
                " --script " +
                    (work / "endless.txt").string() + " --data-dir " + (work / "data").string());
    ASSERT_EQ(r.exitCode, 0) << r.log;
    for (const auto& e : r.report["errors"])
        EXPECT_NE(e.get<std::string>().find("No fill"), std::string::npos) << e;
    const auto& ui = r.report["screens"];
    ASSERT_EQ(ui["resultsPaid"].get<int>(), 2) << ui;
    EXPECT_EQ(r.report["events"]["OnToGame"], 3);  // and a third run started by the bot
    EXPECT_EQ(r.report["events"]["OnGameOver"], ui["resultsPaid"]);
    EXPECT_EQ(r.report["gameMgr"]["mode"], 0);  // endless, all along
    // Three lines of figures, the last one counting the runs that ended.
    std::vector<nlohmann::json> stats;
    std::istringstream log(r.log);
    for (std::string line; std::getline(log, line);) {
        const size_t at = line.find("stats {");
        if (at != std::string::npos) stats.push_back(nlohmann::json::parse(line.substr(at + 6)));
    }
    ASSERT_EQ(stats.size(), 3u) << r.log;
    for (size_t i = 0; i < stats.size(); ++i) {
        EXPECT_EQ(stats[i]["frame"], 2000 * int(i + 1));
        EXPECT_GT(stats[i]["residentKB"].get<int64_t>(), 0);
        EXPECT_GT(stats[i]["nodes"].get<int64_t>(), 0);
        EXPECT_GT(stats[i]["track"]["pooled"]["registered"].get<int64_t>(), 0);
        EXPECT_GT(stats[i]["frameMs"].get<double>(), 0.0);
    }
    EXPECT_EQ(stats.back()["game"]["runsEnded"], r.report["events"]["OnGameOver"]);
    fs::remove_all(work);
}
