// Endless scores that the server replays before it ranks them: the real game
// plays an endless run by itself against the real server, which confirms and
// ranks the score; the same run's log, tampered with, ranks nothing.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <optional>
#include <regex>
#include <sstream>
#include <thread>

#include "engine/core/Settings.h"
#include "engine/net/Http.h"
#include "protocol/RunLogCodec.h"
#include "support/FakeHttpServer.h"
#include "support/Run.h"
#include "support/ServerProcess.h"
#include "tests/server/ServerTestClient.h"

namespace fs = std::filesystem;
using Protocol::Fault;

namespace {

// Seed 8 with the autoplay bot: the endless run dies within about 2,000 frames, so that its
// replay stays short under the sanitizers.
constexpr int kSeed = 8;
constexpr int kEndlessFrames = 2400;
const char* const kEndless = "50 tap ui/uis/screens/GameUI/home/modes/btnEndless\n";
// No bot: one drag starts the roll and the ball goes straight on to its death, within 500
// frames, so that the replay is short.
const char* const kStraightEndless =
    "50 tap ui/uis/screens/GameUI/home/modes/btnEndless\n"
    "120 down 270 700\n122 move 280 700\n124 up\n";

RunResult play(const fs::path& work, const std::string& server, bool endless,
               int frames = kEndlessFrames, bool autoplay = true) {
    fs::create_directories(work / "data");
    {
        // The score's reply comes after its replay, which under the sanitizers on a busy
        // machine can take longer than the game's usual 10 s wait.
        Settings settings;
        settings.open((work / "data" / "settings.db").string());
        settings.setInt(Http::kTimeoutSetting, 120000);
    }
    std::ofstream(work / "script.txt") << (!endless ? "" : autoplay ? kEndless : kStraightEndless);
    return runGame(work, std::string(autoplay ? "--autoplay " : "") + "--seed " +
                             std::to_string(kSeed) + " --frames " + std::to_string(frames) +
                             " --script " + (work / "script.txt").string() + " --data-dir " +
                             (work / "data").string() + " --run-log " +
                             (work / "run.log").string() + " --server " + server);
}

int32_t errCode(const std::optional<Protocol::MsgData>& reply) {
    if (!reply || reply->cmd != Protocol::ErrorCode) return 0;
    const auto e = Protocol::readErrorCode(reply->content);
    return e ? e->errCode : 0;
}

std::optional<Protocol::MsgData> submit(ServerTestClient& client, const std::string& token,
                                        int32_t score, const std::string& log) {
    Protocol::SVScoreRun s;
    s.content = score;
    s.runLog = log.empty() ? std::string() : RunLogCodec::pack(log);
    return client.send(Protocol::SubmitScore, Protocol::toText(s), token);
}

bool isEvent(const std::string& line) {
    return !line.empty() && std::isdigit(static_cast<unsigned char>(line[0]));
}

// The log's start state and its events before `frame`, then an end at `endFrame`.
std::string cutAt(const std::string& log, int frame, int endFrame, int32_t score) {
    std::istringstream in(log);
    std::string line, out;
    while (std::getline(in, line)) {
        if (isEvent(line) && std::stoi(line) >= frame) break;
        out += line + "\n";
    }
    return out + std::to_string(endFrame) + " end " + std::to_string(score) + "\n";
}

// The leaderboard once it holds `entries` (a replay may still be running when the game's
// run ends), or as it is after a minute.
std::optional<Protocol::SVRankRet> boardWith(ServerTestClient& client, const std::string& token,
                                             size_t entries) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (true) {
        auto board = client.rank(token);
        if (!board || board->rankInfos.size() >= entries ||
            std::chrono::steady_clock::now() > until)
            return board;
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
}

std::string replaceLine(const std::string& log, const std::regex& line, const std::string& with) {
    return std::regex_replace(log, line, with, std::regex_constants::format_first_only);
}

}  // namespace

TEST(VerifiedScore, AnAutoplayedEndlessRunIsRankedAndItsLogTamperedWithRanksNothing) {
    TempDir serverData;
    // The sanitizers slow a replay down many times over; the budget is not what is tested here.
    ServerProcess server(serverData.path(),
                         {"--rate-limit", "0", "--replay", "on", "--replay-budget", "120"});
    const fs::path work = freshDir("verified");
    auto levelRun =
        std::async(std::launch::async, [&] { return play(work / "level", "off", false, 3200); });
    const RunResult run = play(work / "endless", server.url(), true);
    ASSERT_EQ(run.exitCode, 0) << run.log;
    ASSERT_EQ(run.report["gameMgr"]["mode"], 0) << run.log;
    const int32_t score = run.report["gameMgr"]["score"].get<int32_t>();
    ASSERT_GT(score, 0);
    EXPECT_EQ(run.report["ball"]["state"], "dead");
    // The game sent it (whether the confirmation came back within the run depends on how
    // long the replay takes under the sanitizers; the board below is the proof).
    EXPECT_NE(run.log.find("上传分数"), std::string::npos) << run.log;

    const std::string log = readAll(work / "endless/run.log");
    const std::smatch end = [&] {
        std::smatch m;
        std::regex_search(log, m, std::regex("\n(\\d+) end (\\d+)\n$"));
        return m;
    }();
    ASSERT_EQ(end.size(), 3u) << log;
    ASSERT_EQ(std::stoi(end[2]), score);
    const int endFrame = std::stoi(end[1]);

    ServerTestClient client(server.port());
    client.setReadTimeout(120);
    std::string device;
    std::ifstream(work / "endless/data/device-id") >> device;
    const auto player = client.login(device, "player");
    const auto board = boardWith(client, player.token, 1);
    ASSERT_TRUE(board);
    ASSERT_EQ(board->rankInfos.size(), 1u) << server.log();
    EXPECT_EQ(board->rankInfos[0].value, score) << server.log();
    EXPECT_EQ(board->selfInfo.rank, 1);
    EXPECT_EQ(board->selfInfo.value, score);

    const RunResult level = levelRun.get();
    ASSERT_EQ(level.exitCode, 0) << level.log;
    const std::string levelLog = readAll(work / "level/run.log");
    ASSERT_NE(levelLog.find("\nmode 1\n"), std::string::npos) << levelLog << level.log;
    const int levelScore = std::stoi(levelLog.substr(levelLog.rfind(' ') + 1));

    // Frames cut off: the events of the last 100 frames go and the end comes earlier.
    const std::string cut = cutAt(log, endFrame - 100, endFrame - 100, score);
    // One input changed: the first steer, a finger's move held for two frames, goes the other
    // way (a steer is used once, by the frame after it, so a one-frame change can be lost
    // against the track's side).
    std::string changed;
    {
        std::istringstream in(log);
        std::string line;
        int flipped = 0;
        while (std::getline(in, line)) {
            const auto x = line.find(" x ");
            if (isEvent(line) && x != std::string::npos && flipped < 2) {
                line = line.substr(0, x) + (line[x + 3] == '-' ? " x 96" : " x -96");
                ++flipped;
            }
            changed += line + "\n";
        }
        ASSERT_EQ(flipped, 2) << log;
    }
    const struct {
        const char* what;
        int32_t score;
        std::string log;
        Fault fault;
    } forgeries[] = {
        {"its score raised by one", score + 1, log, Fault::ReplayRefused},
        {"one input changed", score, changed, Fault::ReplayRefused},
        {"frames cut off", score, cut, Fault::ReplayRefused},
        {"another seed", score, replaceLine(log, std::regex("\nseed \\d+\n"), "\nseed 12345\n"),
         Fault::ReplayRefused},
        {"a level-mode run", levelScore, levelLog, Fault::ReplayRefused},
        {"other content", score,
         replaceLine(log, std::regex("\ncontent \\S+\n"), "\ncontent 0123456789abcdef\n"),
         Fault::ContentMismatch},
        {"no log at all", score, "", Fault::ReplayRefused},
        {"a log that does not parse", score, "seed twelve\n", Fault::ReplayRefused},
    };
    const auto forger = client.login("forger-device", "forger");
    for (const auto& f : forgeries) {
        EXPECT_EQ(errCode(submit(client, forger.token, f.score, f.log)),
                  static_cast<int32_t>(f.fault))
            << f.what;
    }
    // Nothing of it was ranked: the board holds the one played score.
    const auto after = client.rank(forger.token);
    ASSERT_TRUE(after);
    ASSERT_EQ(after->rankInfos.size(), 1u);
    EXPECT_EQ(after->rankInfos[0].pid, player.playerId);
    EXPECT_LE(after->selfInfo.rank, 0);
    // The untouched log is ranked for anyone who played it: the check is the run, not the sender.
    EXPECT_EQ(submit(client, forger.token, score, log)->cmd, Protocol::SubmitScoreRet);
    fs::remove_all(work);
}

TEST(VerifiedScore, AScoreThatWaitsKeepsItsRunThroughAFailedLoginAndARestart) {
    TempDir serverData;
    ServerProcess server(serverData.path(),
                         {"--rate-limit", "0", "--replay", "on", "--replay-budget", "120"});
    const fs::path work = freshDir("waiting");
    // Offline: the login fails and the score waits, with its run, in the store.
    const RunResult offline = play(work, closedPortUrl(), true, 700, false);
    ASSERT_EQ(offline.exitCode, 0) << offline.log;
    const int32_t score = offline.report["gameMgr"]["score"].get<int32_t>();
    ASSERT_GT(score, 0);
    EXPECT_EQ(offline.report["net"]["unUpdateScore"], score);
    EXPECT_EQ(offline.report["net"]["isLogin"], false);
    // The next start logs in and sends the waiting score with that run: confirmed.
    const RunResult online = runGame(
        work, "--frames 30 --data-dir " + (work / "data").string() + " --server " + server.url());
    ASSERT_EQ(online.exitCode, 0) << online.log;
    EXPECT_EQ(online.report["net"]["localScore"], score) << online.log << server.log();
    EXPECT_EQ(online.report["net"]["unUpdateScore"], 0);
    fs::remove_all(work);
}

TEST(VerifiedScore, AReplayOverItsBudgetOrOverTheFrameLimitIsRefusedAndLoginsGoOn) {
    const fs::path work = freshDir("budget");
    const RunResult run = play(work, "off", true);
    ASSERT_EQ(run.exitCode, 0) << run.log;
    const std::string log = readAll(work / "run.log");
    const int32_t score = run.report["gameMgr"]["score"].get<int32_t>();

    TempDir serverData;
    // 600 frames at most, and a budget no replay of them can keep under the sanitizers.
    ServerProcess server(serverData.path(),
                         {"--rate-limit", "0", "--replay", "on", "--replay-budget", "0.001",
                          "--replay-max-frames", "600", "--replay-threads", "1"});
    ServerTestClient client(server.port());
    client.setReadTimeout(120);
    const auto player = client.login("budget-device", "player");
    EXPECT_EQ(errCode(submit(client, player.token, score, log)),
              static_cast<int32_t>(Fault::ReplayTooLong));
    // Within the limit (the run up to frame 500, said to end there), the replay runs out of
    // time.
    const std::string shorter = cutAt(log, 500, 500, 10);
    auto slow = std::async(std::launch::async, [&] {
        ServerTestClient other(server.port());
        other.setReadTimeout(120);
        return errCode(submit(other, player.token, 10, shorter));
    });
    // While the replay runs, a login is answered: the replay holds none of the workers.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    const auto begun = std::chrono::steady_clock::now();
    const auto second = client.login("another-device", "other");
    const auto took = std::chrono::steady_clock::now() - begun;
    EXPECT_FALSE(second.token.empty());
    EXPECT_LT(took, std::chrono::seconds(1));
    EXPECT_EQ(slow.wait_for(std::chrono::seconds(0)), std::future_status::timeout);
    EXPECT_EQ(slow.get(), static_cast<int32_t>(Fault::ReplayTimeout));
    const auto board = client.rank(player.token);
    ASSERT_TRUE(board);
    EXPECT_TRUE(board->rankInfos.empty());
    fs::remove_all(work);
}
