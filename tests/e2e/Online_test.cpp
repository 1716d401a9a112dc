// Whole headless runs of the game against the real game server on loopback,
// and against no server at all.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "support/FakeHttpServer.h"
#include "support/Run.h"
#include "support/ServerProcess.h"
#include "tests/server/ServerTestClient.h"

namespace fs = std::filesystem;

TEST(OnlineRun, TheGuestLogsInAtStartAndTheServerKnowsIt) {
    TempDir serverData;
    ServerProcess server(serverData.path(), {"--rate-limit", "0"});
    const fs::path work = freshDir("online");
    const std::string data = (work / "data").string();
    const RunResult r =
        runGame(work, "--frames 30 --seed 1 --data-dir " + data + " --server " + server.url());
    ASSERT_EQ(r.exitCode, 0) << r.log;
    EXPECT_EQ(r.report["net"]["isLogin"], true) << r.log;
    EXPECT_EQ(r.report["net"]["errorRets"], 0);
    EXPECT_EQ(r.report["errorCount"], 0) << r.log;

    // The server holds the player under the device's identifier, named after its guest number.
    std::string device;
    std::ifstream(fs::path(data) / "device-id") >> device;
    ServerTestClient client(server.port());
    const auto login = client.login(device, "probe");
    EXPECT_EQ(login.playerId, 1);
    // A second run is the same player.
    const RunResult again =
        runGame(work, "--frames 10 --data-dir " + data + " --server " + server.url());
    EXPECT_EQ(again.report["net"]["isLogin"], true);
    EXPECT_EQ(client.login(device, "probe").playerId, 1);
    // The token never reaches the log.
    EXPECT_EQ(r.log.find("\"token\""), std::string::npos);
    fs::remove_all(work);
}

TEST(OnlineRun, WithoutAServerTheGameGoesOnAfterOneClearError) {
    const fs::path work = freshDir("noserver");
    const RunResult r = runGame(work, "--frames 60 --data-dir " + (work / "data").string() +
                                          " --server " + closedPortUrl());
    ASSERT_EQ(r.exitCode, 0) << r.log;
    EXPECT_EQ(r.report["frames"], 60);
    EXPECT_EQ(r.report["net"]["isLogin"], false);
    EXPECT_EQ(r.report["net"]["errorRets"], 1);
    EXPECT_GE(r.report["errorCount"].get<int>(), 1);
    EXPECT_NE(r.log.find("Couldn't connect"), std::string::npos) << r.log;
    fs::remove_all(work);
}
