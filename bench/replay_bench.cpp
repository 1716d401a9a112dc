// Replayed endless scores: the replay of a ten-minute endless run (36,000 frames), a
// submission answered with its replay end to end, and the latency of requests that carry no
// replay (logins, rank pages) while replays run. The runs are played first by the real game
// (autoplay, a revive after every death), so that the figures are those of real logs.
//
// Pin it to one core for the replay figure, e.g.
//   taskset -c 3 build/bench/bench/replay_bench --benchmark_filter=Replay36k
#include <benchmark/benchmark.h>
#include <httplib.h>
#include <signal.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "bench/ServerLoad.h"
#include "protocol/RunLogCodec.h"
#include "server/ReplayPool.h"
#include "support/ServerProcess.h"

namespace fs = std::filesystem;

namespace {

const fs::path kBuild = fs::path(GLOMER_SERVER_BINARY).parent_path();

struct Played {
    std::string packed;
    int32_t score = 0;
    int64_t frames = 0;
};

// The real game plays an endless run by itself: `frames` long, with a revive `revives`
// after every death (the score of the last death is what it submits).
Played play(const std::string& name, int seed, int frames, bool revives) {
    const fs::path dir = fs::temp_directory_path() / ("glomer-replay-bench-" + name);
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::ostringstream script;
    script << "50 tap ui/uis/screens/GameUI/home/modes/btnEndless\n";
    for (int f = 200; revives && f < frames; f += 200) {
        script << f << " event TEST_REVIVE\n"
               << f + 60 << " down 270 620\n"
               << f + 62 << " move 270 680\n"
               << f + 64 << " move " << ((f / 200) % 2 ? 420 : 120) << " 680\n"
               << f + 66 << " up\n";
    }
    std::ofstream(dir / "script.txt") << script.str();
    const std::string cmd =
        std::string(GLOMER_BINARY) + " --headless --server off --autoplay" + " --seed " +
        std::to_string(seed) + " --frames " + std::to_string(frames) + " --script " +
        (dir / "script.txt").string() + " --data-dir " + (dir / "data").string() + " --run-log " +
        (dir / "run.log").string() + " > " + (dir / "out.txt").string() + " 2>&1";
    Played p;
    if (std::system(cmd.c_str()) != 0) return p;
    std::ifstream in(dir / "run.log");
    std::stringstream ss;
    ss << in.rdbuf();
    const std::string log = ss.str();
    const auto end = log.rfind(" end ");
    const auto lineStart = log.rfind('\n', end) + 1;
    if (end == std::string::npos) return p;
    p.frames = std::stoll(log.substr(lineStart, end - lineStart));
    p.score = std::stoi(log.substr(end + 5));
    p.packed = RunLogCodec::pack(log);
    fs::remove_all(dir);
    return p;
}

const Played& longRun() {
    static const Played p = play("long", 5, 36100, true);
    return p;
}

const Played& shortRun() {
    static const Played p = play("short", 8, 2400, false);  // dies at about frame 2,000
    return p;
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
    const Played& run = longRun();
    if (run.packed.empty()) return state.SkipWithError("the game did not record its run");
    ReplayPool pool(replayer());
    ReplayPool::Verdict v;
    for (auto _ : state) v = pool.replay(run.packed);
    state.counters["frames"] = static_cast<double>(v.frames);
    state.counters["frame_s"] = v.seconds;
    state.counters["us_per_frame"] = v.frames > 0 ? v.seconds * 1e6 / double(v.frames) : 0;
    state.counters["confirmed"] = v.kind == ReplayPool::Verdict::Kind::Confirmed ? 1 : 0;
    state.counters["log_bytes"] = static_cast<double>(run.packed.size());
}
BENCHMARK(BM_Replay36kFrameEndlessRun)->Unit(benchmark::kMillisecond)->Iterations(3);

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
    const Played& run = state.range(0) ? longRun() : shortRun();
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
}
BENCHMARK(BM_SubmissionWithReplay)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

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
