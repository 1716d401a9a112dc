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

// A score's reply comes after its replay, which under the sanitizers on a busy machine can
// take longer than the game's usual 10 s wait for a reply.
void waitLongForReplies(const fs::path& data) {
    fs::create_directories(data);
    Settings settings;
    settings.open((data / "settings.db").string());
    settings.setInt(Http::kTimeoutSetting, 120000);
}

RunResult play(const fs::path& work, const std::string& server, bool endless,
               int frames = kEndlessFrames, bool autoplay = true) {
    waitLongForReplies(work / "data");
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

std::string errMsg(const std::optional<Protocol::MsgData>& reply) {
    if (!reply || reply->cmd != Protocol::ErrorCode) return "";
    const auto e = Protocol::readErrorCode(reply->content);
    return e ? e->errMsg : "";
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

// The death that ends a log: its frame and score (-1 and 0 for none).
std::pair<int, int32_t> endOf(const std::string& log) {
    std::smatch m;
    if (!std::regex_search(log, m, std::regex("\n(\\d+) end (\\d+)\n$"))) return {-1, 0};
    return {std::stoi(m[1]), std::stoi(m[2])};
}

size_t revivesIn(const std::string& log) {
    size_t n = 0;
    for (size_t at = log.find(" revive"); at != std::string::npos; at = log.find(" revive", at + 1))
        ++n;
    return n;
}

// The server's replayer on a log the game wrote, as the server runs it: its verdict.
nlohmann::json replayed(const fs::path& work, const std::string& log) {
    std::ofstream(work / "packed.txt") << RunLogCodec::pack(log);
    const fs::path replayer = fs::path(GLOMER_SERVER_BINARY).parent_path() / "glomer-replay";
    const std::string cmd = replayer.string() + " --max-frames 200000 --budget-ms 600000 < " +
                            (work / "packed.txt").string() + " > " +
                            (work / "verdict.json").string() + " 2> " +
                            (work / "replayer.txt").string();
    if (std::system(cmd.c_str()) != 0) return {};
    return nlohmann::json::parse(readAll(work / "verdict.json"), nullptr, false);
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
    const auto untouched = submit(client, forger.token, score, log);
    ASSERT_TRUE(untouched) << "no reply within the client's wait\n" << server.log();
    EXPECT_EQ(untouched->cmd, Protocol::SubmitScoreRet);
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
    // The next start logs in and sends the waiting score with that run: confirmed (the data
    // folder keeps play()'s patience for the reply).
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
    const auto tooLong = submit(client, player.token, score, log);
    EXPECT_EQ(errCode(tooLong), static_cast<int32_t>(Fault::ReplayTooLong));
    // Each refusal names the limit it passed.
    EXPECT_NE(errMsg(tooLong).find("longer than the 600 frames (0:10 of play)"), std::string::npos)
        << errMsg(tooLong);
    // Within the limit (the run up to frame 500, said to end there), the replay runs out of
    // time.
    const std::string shorter = cutAt(log, 500, 500, 10);
    auto slow = std::async(std::launch::async, [&] {
        ServerTestClient other(server.port());
        other.setReadTimeout(120);
        return submit(other, player.token, 10, shorter);
    });
    // While the replay runs, a login is answered: the replay holds none of the workers.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    const auto begun = std::chrono::steady_clock::now();
    const auto second = client.login("another-device", "other");
    const auto took = std::chrono::steady_clock::now() - begun;
    EXPECT_FALSE(second.token.empty());
    EXPECT_LT(took, std::chrono::seconds(1));
    EXPECT_EQ(slow.wait_for(std::chrono::seconds(0)), std::future_status::timeout);
    const auto overBudget = slow.get();
    EXPECT_EQ(errCode(overBudget), static_cast<int32_t>(Fault::ReplayTimeout));
    EXPECT_NE(errMsg(overBudget).find("time budget of 0.001 s"), std::string::npos)
        << errMsg(overBudget);
    const auto board = client.rank(player.token);
    ASSERT_TRUE(board);
    EXPECT_TRUE(board->rankInfos.empty());
    fs::remove_all(work);
}

// Many deaths, each revived at once (the test hook stands in for the video) and the finger
// weaving after each: every revive lays the track again from the pools. While a pooled piece
// kept what its last use left (a pick-up's spin turns its trigger box), the game's pieces had
// another past than the replayer's, and this run (seed 3) left the recorded one before its
// fifth revive.
TEST(VerifiedScore, ARunWithARevivePerDeathReplaysToItsDeathAndScore) {
    const fs::path work = freshDir("revives");
    std::string script = kEndless;
    const int xs[] = {390, 150, 330, 90, 450, 210, 270, 120};
    for (int f = 120; f < 6000; f += 120) {
        script +=
            std::to_string(f) + " event TEST_REVIVE\n" + std::to_string(f + 10) + " down 270 620\n";
        for (int k = 0; k < 8; ++k)
            script += std::to_string(f + 12 + 4 * k) + " move " +
                      std::to_string(xs[(f / 120 + k) % 8]) + " 680\n";
        script += std::to_string(f + 50) + " up\n";
    }
    std::ofstream(work / "script.txt") << script;
    const RunResult run = runGame(
        work, "--seed 3 --frames 6000 --script " + (work / "script.txt").string() + " --data-dir " +
                  (work / "data").string() + " --run-log " + (work / "run.log").string());
    ASSERT_EQ(run.exitCode, 0) << run.log;
    const std::string log = readAll(work / "run.log");
    const auto [endFrame, score] = endOf(log);
    ASSERT_GT(endFrame, 5000) << log;
    EXPECT_GE(revivesIn(log), 6u) << log;
    const nlohmann::json verdict = replayed(work, log);
    ASSERT_TRUE(verdict.is_object()) << readAll(work / "replayer.txt");
    EXPECT_EQ(verdict["confirmed"], true) << verdict.dump();
    EXPECT_EQ(verdict["deathFrame"], endFrame);
    EXPECT_EQ(verdict["score"], score);
    fs::remove_all(work);
}

// A revive paid for by a watched video, in a window: there the ad network raises its events on
// its worker while the game goes on, so the reward comes in whatever frame it comes in. The log
// notes the revive where the game made it, and the server's replay reaches the second death.
TEST(VerifiedScore, AReviveForAVideoWatchedInAWindowIsConfirmedByTheServer) {
    TempDir serverData;
    // The sanitizers, a window and a busy machine slow the run and the replays down many times
    // over; neither the budget nor the game's patience is what is tested here.
    ServerProcess server(serverData.path(),
                         {"--rate-limit", "0", "--replay", "on", "--replay-budget", "600"});
    const fs::path work = freshDir("video-revive");
    waitLongForReplies(work / "data");
    // Seed 1: the ball rolls straight into a hole at about frame 430 with 132 points; revived
    // by a one-second video, it rolls straight again and takes more (449) before it falls, so
    // the second score is the best one the game sends.
    std::ofstream(work / "script.txt")
        << kEndless
        << "120 down 270 620\n122 move 270 680\n124 move 270 680\n126 up\n"
           "560 tap ui/uis/screens/OverUI/content/cd/card/btnReplay\n"
           "700 down 270 620\n702 move 270 680\n704 move 270 680\n744 up\n";
    const fs::path out = work / "log.txt", report = work / "report.json";
    const std::string cmd =
        std::string("env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=offscreen ") +
        GLOMER_BINARY + " --uncapped --seed 1 --frames 1900 --script " +
        (work / "script.txt").string() + " --data-dir " + (work / "data").string() + " --run-log " +
        (work / "run.log").string() + " --server " + server.url() +
        " --ads latency=200,jitter=0,video=1,autoclose=0.3 --report " + report.string() + " > " +
        out.string() + " 2>&1";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << readAll(out);
    const auto r = nlohmann::json::parse(readAll(report), nullptr, false);
    ASSERT_TRUE(r.is_object()) << readAll(out);
    EXPECT_EQ(r["events"]["OnRevive"], 1) << readAll(out);
    EXPECT_EQ(r["events"]["OnDead"], 2);
    const std::string log = readAll(work / "run.log");
    EXPECT_EQ(revivesIn(log), 1u) << log;
    const auto [endFrame, score] = endOf(log);
    ASSERT_GT(endFrame, 600) << log;  // the second death
    EXPECT_EQ(score, r["gameMgr"]["score"].get<int32_t>());

    ServerTestClient client(server.port());
    client.setReadTimeout(120);
    std::string device;
    std::ifstream(work / "data/device-id") >> device;
    const auto player = client.login(device, "player");
    // Both deaths' scores went, the first with the log of its own run; the board keeps the
    // best once its replay is done.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(600);
    std::optional<Protocol::SVRankRet> board;
    do {
        board = client.rank(player.token);
        if (board && board->selfInfo.value == score) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    } while (std::chrono::steady_clock::now() < until);
    ASSERT_TRUE(board);
    ASSERT_EQ(board->rankInfos.size(), 1u) << server.log() << readAll(out);
    EXPECT_EQ(board->rankInfos[0].value, score) << server.log() << readAll(out);
    fs::remove_all(work);
}
