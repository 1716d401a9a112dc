// Replayed endless scores: the replay of a ten-minute endless run (36,000 frames), a
// submission answered with its replay end to end, and the latency of requests that carry no
// replay (logins, rank pages) while replays run. The runs are played first by the real game
// (the bot with a revive after every death, and a finger that steers on every frame), so that
// the figures are those of real logs; a submission carries the compact form the game sends.
//
// Pin it to one core for the replay figure, e.g.
//   taskset -c 3 build/bench/bench/replay_bench --benchmark_filter=Replay36k
#include <benchmark/benchmark.h>
#include <httplib.h>
#include <signal.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <thread>

#include "bench/ServerLoad.h"
#include "game/frame/RunLog.h"
#include "protocol/RunLogCodec.h"
#include "server/ReplayPool.h"
#include "support/ServerProcess.h"

namespace fs = std::filesystem;

namespace {

const fs::path kBuild = fs::path(GLOMER_SERVER_BINARY).parent_path();

struct Played {
    std::string packed;     // as the game submits it (the compact form)
    size_t textPacked = 0;  // the text form, packed, for comparison
    int32_t score = 0;
    int64_t frames = 0;
    size_t steers = 0;
};

// The real game plays an endless run, `frames` long, by itself (autoplay) or from `script`
// alone (the score of the last death is what it submits).
Played play(const std::string& name, int seed, int frames, bool autoplay,
            const std::string& script) {
    const fs::path dir = fs::temp_directory_path() / ("glomer-replay-bench-" + name);
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::ofstream(dir / "script.txt") << script;
    const std::string cmd =
        std::string(GLOMER_BINARY) + " --headless --server off" + (autoplay ? " --autoplay" : "") +
        " --seed " + std::to_string(seed) + " --frames " + std::to_string(frames) + " --script " +
        (dir / "script.txt").string() + " --data-dir " + (dir / "data").string() + " --run-log " +
        (dir / "run.log").string() + " > " + (dir / "out.txt").string() + " 2>&1";
    Played p;
    if (std::system(cmd.c_str()) != 0) return p;
    std::ifstream in(dir / "run.log");
    std::stringstream ss;
    ss << in.rdbuf();
    std::string error;
    const auto log = RunLog::parse(ss.str(), frames, error);
    if (!log) return p;
    p.frames = log->endFrame;
    p.score = log->score;
    p.packed = RunLogCodec::pack(log->toCompact());
    p.textPacked = RunLogCodec::pack(ss.str()).size();
    for (const auto& e : log->events) p.steers += e.kind == RunLog::Event::Kind::Steer;
    fs::remove_all(dir);
    return p;
}

const char* const kEndless = "50 tap ui/uis/screens/GameUI/home/modes/btnEndless\n";

// The bot plays; a revive after every death, with a drag now and then.
const Played& longRun() {
    static const Played p = [] {
        std::ostringstream script;
        script << kEndless;
        for (int f = 200; f < 36100; f += 200) {
            script << f << " event TEST_REVIVE\n"
                   << f + 60 << " down 270 620\n"
                   << f + 62 << " move 270 680\n"
                   << f + 64 << " move " << ((f / 200) % 2 ? 420 : 120) << " 680\n"
                   << f + 66 << " up\n";
        }
        return play("long", 5, 36100, true, script.str());
    }();
    return p;
}

// The densest log a finger makes: held down all the run, weaving with a tremor, moving on
// every frame at positions between pixels, put down again after each revive.
const Played& denseRun() {
    static const Played p = [] {
        std::ostringstream script;
        script << kEndless << "120 down 270 700\n";
        std::mt19937 random(7);
        std::normal_distribution<double> tremor(0.0, 0.7);
        char line[64];
        for (int f = 122; f < 36100; ++f) {
            const double x =
                270 + 110 * std::sin(f / 37.0) + 40 * std::sin(f / 11.0) + tremor(random);
            if (f % 100 == 0) {
                std::snprintf(line, sizeof line, "%d event TEST_REVIVE\n%d up\n", f, f);
            } else if (f % 100 == 2) {
                std::snprintf(line, sizeof line, "%d down %.3f 700\n", f, x);
            } else {
                std::snprintf(line, sizeof line, "%d move %.3f 700\n", f, x);
            }
            script << line;
        }
        return play("dense", 11, 36100, false, script.str());
    }();
    return p;
}

const Played& shortRun() {
    static const Played p = play("short", 8, 2400, true, kEndless);  // dies at about frame 2,000
    return p;
}

const Played& runOf(int64_t which) {
    return which == 2 ? denseRun() : which == 1 ? longRun() : shortRun();
}

ReplayPool::Options replayer() {
    ReplayPool::Options o;
    o.program = (kBuild / "glomer-replay").string();
    o.threads = 1;
    o.maxFrames = 200000;
    o.budget = std::chrono::milliseconds(60000);
    return o;
}

// One replay of the 36,000-frame run, in its own replayer process as the server runs it:
// the time per iteration is the whole replay (start, world, frames); us_per_frame is the
// frames alone, as the replayer measures them.
void BM_Replay36kFrameEndlessRun(benchmark::State& state) {
    const Played& run = runOf(state.range(0));
    if (run.packed.empty()) return state.SkipWithError("the game did not record its run");
    ReplayPool pool(replayer());
    ReplayPool::Verdict v;
    for (auto _ : state) v = pool.replay(run.packed);
    state.counters["frames"] = static_cast<double>(v.frames);
    state.counters["frame_s"] = v.seconds;
    state.counters["us_per_frame"] = v.frames > 0 ? v.seconds * 1e6 / double(v.frames) : 0;
    state.counters["confirmed"] = v.kind == ReplayPool::Verdict::Kind::Confirmed ? 1 : 0;
    state.counters["log_bytes"] = static_cast<double>(run.packed.size());
    state.counters["text_log_bytes"] = static_cast<double>(run.textPacked);
    state.counters["steers"] = static_cast<double>(run.steers);
}
// 1: the bot's run, 2: the finger's.
BENCHMARK(BM_Replay36kFrameEndlessRun)
    ->Arg(1)
    ->Arg(2)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

std::string scoreBody(const std::string& token, const Played& run, const std::string& digest) {
    Protocol::SVScoreRun s;
    s.content = run.score;
    s.runLog = run.packed;
    return ServerLoad::signedBody(Protocol::SubmitScore, Protocol::toText(s), token, digest);
}

std::string loginToken(httplib::Client& http, const std::string& uuid) {
    Protocol::SVLogin l;
    l.uuid = uuid;
    l.name = "Player_1";
    auto res = http.Post("/", ServerLoad::signedBody(Protocol::Login, Protocol::toText(l), "", ""),
                         "application/x-www-form-urlencoded");
    const auto reply = res ? Protocol::readMsgData(res->body) : std::nullopt;
    const auto ret = reply ? Protocol::readLoginRet(reply->content) : std::nullopt;
    return ret ? ret->token : std::string();
}

// A submission with its replay, end to end: sent, replayed, ranked, answered.
void BM_SubmissionWithReplay(benchmark::State& state) {
    signal(SIGPIPE, SIG_IGN);
    const Played& run = runOf(state.range(0));
    if (run.packed.empty()) return state.SkipWithError("the game did not record its run");
    TempDir dir;
    ServerProcess server(dir.path(), {"--rate-limit", "0", "--replay", "on", "--replay-budget",
                                      "10", "--replay-max-frames", "200000"});
    const std::string digest = Checksum::digestText(ProtocolDefaults::kApiKey);
    httplib::Client http("127.0.0.1", server.port());
    http.set_read_timeout(30);
    const std::string token = loginToken(http, "bench-replay");
    const httplib::Headers auth = {{"Authorization", "Bearer " + token}};
    bool confirmed = true;
    for (auto _ : state) {
        auto res = http.Post("/", auth, scoreBody(token, run, digest),
                             "application/x-www-form-urlencoded");
        const auto reply = res ? Protocol::readMsgData(res->body) : std::nullopt;
        confirmed = confirmed && reply && reply->cmd == Protocol::SubmitScoreRet;
    }
    state.counters["frames"] = static_cast<double>(run.frames);
    state.counters["confirmed"] = confirmed ? 1 : 0;
    state.counters["body_bytes"] = static_cast<double>(scoreBody(token, run, digest).size());
}
// 0: a short run, 1: the bot's long run, 2: the finger's.
BENCHMARK(BM_SubmissionWithReplay)
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

// Logins and rank pages from this process while another client keeps the replay threads
// busy with submissions: their p99 must not feel the replays.
void BM_RequestsWithoutReplayWhileReplaysRun(benchmark::State& state) {
    signal(SIGPIPE, SIG_IGN);
    const Played& run = longRun();
    if (run.packed.empty()) return state.SkipWithError("the game did not record its run");
    TempDir dir;
    ServerProcess server(dir.path(),
                         {"--rate-limit", "0", "--replay", "on", "--replay-budget", "10",
                          "--replay-max-frames", "200000", "--replay-threads", "2"});
    const std::string digest = Checksum::digestText(ProtocolDefaults::kApiKey);
    std::atomic<bool> stop{false};
    std::atomic<int> replays{0};
    std::vector<std::thread> submitters;
    for (int i = 0; i < 2; ++i) {
        submitters.emplace_back([&, i] {
            httplib::Client http("127.0.0.1", server.port());
            http.set_read_timeout(30);
            const std::string token = loginToken(http, "bench-submitter-" + std::to_string(i));
            const httplib::Headers auth = {{"Authorization", "Bearer " + token}};
            while (!stop) {
                http.Post("/", auth, scoreBody(token, run, digest),
                          "application/x-www-form-urlencoded");
                ++replays;
            }
        });
    }
    ServerLoad::Result total;
    for (auto _ : state) {
        const auto r = ServerLoad::run(
            2, 2500, [&](int) { return server.port(); },
            [&](httplib::Client& http, int c, int i) {
                if (i % 2 == 0) {
                    return !loginToken(http, "bench-" + std::to_string(c) + "-" + std::to_string(i))
                                .empty();
                }
                static thread_local std::string token;
                if (token.empty()) token = loginToken(http, "bench-ranker-" + std::to_string(c));
                Protocol::SVRank q;
                q.needSelfInfo = true;
                q.page = 1;
                const httplib::Headers auth = {{"Authorization", "Bearer " + token}};
                auto res = http.Post(
                    "/", auth,
                    ServerLoad::signedBody(Protocol::Rank, Protocol::toText(q), token, digest),
                    "application/x-www-form-urlencoded");
                const auto reply = res ? Protocol::readMsgData(res->body) : std::nullopt;
                return reply && reply->cmd == Protocol::RankRet;
            });
        ServerLoad::add(total, r);
    }
    stop = true;
    for (auto& t : submitters) t.join();
    state.counters["replays_meanwhile"] = replays.load();
    ServerLoad::report(state, total);
}
BENCHMARK(BM_RequestsWithoutReplayWhileReplaysRun)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
