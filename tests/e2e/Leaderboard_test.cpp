// The leaderboard screen in a whole headless run against the local game
// server: an endless run's score, once the server confirmed it, is the
// player's own row and the first row of the board.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/core/Settings.h"
#include "support/Run.h"
#include "support/ServerProcess.h"
#include "tests/e2e/SceneDump.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kOver = "ui/uis/screens/OverUI/content";
constexpr const char* kCard = "ui/uis/screens/RankUI/body/card";

std::string text(const nlohmann::json& scene, const std::string& path) {
    const nlohmann::json t = dumpField(dumpNode(scene, path), "text");
    return t.is_string() ? t.get<std::string>() : "<none>";
}

TEST(LeaderboardRun, AnEndlessScoreConfirmedByTheServerIsThePlayersOwnRow) {
    TempDir serverData;
    ServerProcess server(serverData.path(), {"--rate-limit", "0"});
    const fs::path work = freshDir("leaderboard");
    {
        // The rate panel was switched off long ago: it never covers the home screen.
        fs::create_directories(work / "data");
        Settings settings;
        settings.open((work / "data" / "settings.db").string());
        settings.setInt("isNoShowedStar", 1);
    }
    std::string s = "50 tap ui/uis/screens/GameUI/home/modes/btnEndless\n";
    s += "100 down 270 620\n102 move 270 680\n104 up\n";
    s += "300 event TEST_SCORE 500\n400 event TEST_STOP\n401 event OnDead\n";
    s += "560 tap " + std::string(kOver) + "/cd/card/btnClose\n";  // no revive
    s += "720 tap " + std::string(kOver) + "/over/bottom/bar/btnHome\n";
    s += "820 tap ui/uis/screens/GameUI/home/menu/btnRank\n";
    std::ofstream(work / "rank.txt") << s;
    const RunResult r = runGame(
        work / "run", "--frames 900 --seed 1 --script " + (work / "rank.txt").string() +
                          " --data-dir " + (work / "data").string() + " --server " + server.url());
    ASSERT_EQ(r.exitCode, 0) << r.log;
    EXPECT_EQ(r.report["errorCount"], 0) << r.log;
    ASSERT_EQ(r.report["screens"]["results"].size(), 1u) << r.log;
    const int64_t score = r.report["screens"]["results"][0]["score"];
    EXPECT_GE(score, 500);
    EXPECT_EQ(r.report["net"]["localScore"], score);  // confirmed by the server
    EXPECT_EQ(r.report["screens"]["shown"], nlohmann::json::array({"GameUI", "RankUI"}));

    const std::string self = std::string(kCard) + "/self";
    EXPECT_EQ(text(r.scene, self + "/rankBg/rank"), "1");
    EXPECT_EQ(text(r.scene, self + "/score"), std::to_string(score));
    EXPECT_EQ(text(r.scene, self + "/nam").rfind("Player_", 0), 0u) << text(r.scene, self + "/nam");
    // The board: this player alone, on the first row.
    const nlohmann::json* content = dumpNode(r.scene, std::string(kCard) + "/list/view/Content");
    ASSERT_TRUE(content);
    std::vector<std::string> rows;
    for (const auto& row : (*content)["children"]) {
        if (!row.value("active", false)) continue;
        rows.push_back(dumpField(dumpChild(&row, "rankBg/rank"), "text").get<std::string>() + " " +
                       dumpField(dumpChild(&row, "score"), "text").get<std::string>());
    }
    EXPECT_EQ(rows, std::vector<std::string>{"1 " + std::to_string(score)});
    EXPECT_EQ(dumpNode(r.scene, std::string(kCard) + "/busy")->value("active", true), false);
    fs::remove_all(work);
}

}  // namespace
