// The more-games screen in whole headless runs: the apps of the local
// server's sample set with their icons, and the empty note when the server
// cannot be reached.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "support/FakeHttpServer.h"
#include "support/Run.h"
#include "support/ServerProcess.h"
#include "tests/e2e/SceneDump.h"

namespace fs = std::filesystem;

namespace {

// Both tests tap the menu button at frame 80 of a 120-frame run and judge the scene dumped by that
// run. One helper writes the tap script and starts the game, another turns the list's active rows
// into title and icon pairs. With a server up, the pairs are compared in order; with none, the
// list must be empty and the log is searched too.
constexpr const char* kMore = "ui/uis/screens/MoreUI/body/card";

struct Tile {
    std::string title, icon;
};

// Rows come out in child order, which the caller compares. A missing Content node gives an empty
// list, as does one with no active row; a row without an "active" field counts as inactive.
std::vector<Tile> tiles(const nlohmann::json& scene) {
    std::vector<Tile> out;
    const nlohmann::json* content = dumpNode(scene, std::string(kMore) + "/list/view/Content");
    if (!content) return out;
    for (const auto& row : (*content)["children"]) {
        if (!row.value("active", false)) continue;
        out.push_back({dumpField(dumpChild(&row, "title"), "text").get<std::string>(),
                       dumpField(dumpChild(&row, "icon"), "texture").get<std::string>()});
    }
    return out;
}

RunResult openMore(const fs::path& work, const std::string& server) {
    // The temporary stream closes at the end of this statement, so the script is complete on disk
    // before the game starts.
    std::ofstream(work / "more.txt") << "80 tap ui/uis/screens/GameUI/home/menu/btnMore\n";
    return runGame(work / "run", "--frames 120 --seed 1 --script " + (work / "more.txt").string() +
                                     " --data-dir " + (work / "data").string() + " --server " +
                                     server);
}

TEST(MoreGamesRun, TheSampleAppsOfTheLocalServerAreListedWithTheirIcons) {
    TempDir serverData;
    ServerProcess server(serverData.path(), {"--rate-limit", "0"});
    const fs::path work = freshDir("more-games");
    const RunResult r = openMore(work, server.url());
    ASSERT_EQ(r.exitCode, 0) << r.log;
    const auto shown = tiles(r.scene);
    // Main-page apps by weight (ties in table order); the app that filters this game out and
    // the parent-page app are not there.
    const std::vector<std::string> titles = {"Tiny Harbor", "Pebble Hop", "Posy Garden",
                                             "Sky Stacker", "Lumen Maze"};
    const std::vector<int> ids = {2, 1, 4, 3, 6};
    // Stops the test on a wrong count, since the loop indexes titles and ids by the shown tiles'
    // positions.
    ASSERT_EQ(shown.size(), titles.size()) << r.log;
    for (size_t i = 0; i < shown.size(); ++i) {
        EXPECT_EQ(shown[i].title, titles[i]);
        EXPECT_EQ(shown[i].icon,
                  server.url() + "InterpolateIcon/" + std::to_string(ids[i]) + ".jpg");
    }
    // The fallback is the opposite of the expected value, so a node without an "active" field
    // fails the check.
    EXPECT_EQ(dumpNode(r.scene, std::string(kMore) + "/noApps")->value("active", true), false);
    EXPECT_EQ(r.report["errorCount"], 0) << r.log;
    fs::remove_all(work);
}

TEST(MoreGamesRun, WithTheServerDownTheScreenSaysThereAreNoApps) {
    const fs::path work = freshDir("more-games-down");
    const RunResult r = openMore(work, closedPortUrl());
    ASSERT_EQ(r.exitCode, 0) << r.log;
    EXPECT_TRUE(tiles(r.scene).empty());
    EXPECT_EQ(dumpNode(r.scene, std::string(kMore) + "/noApps")->value("active", false), true);
    EXPECT_NE(r.log.find("promotion table did not load after 6 tries"), std::string::npos) << r.log;
    EXPECT_EQ(r.report["screens"]["shown"], nlohmann::json::array({"GameUI", "MoreUI"}));
    fs::remove_all(work);
}

}  // namespace
