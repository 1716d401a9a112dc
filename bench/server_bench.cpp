// Score submissions against a real glomer-server on loopback, from this
// (second) process: throughput and latency percentiles of SubmitScore.
//
// The server runs with its rate limit on but set out of reach, so the
// limiter's cost is measured and its refusals are not.
#include <benchmark/benchmark.h>
#include <httplib.h>
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

#include "bench/ServerLoad.h"
#include "server/Checksum.h"
#include "server/Protocol.h"
#include "server/ProtocolDefaults.h"
#include "support/ServerProcess.h"

namespace {

// The clients split a run by integer division, 20000 / 4 = 5000 submissions each. Keep
// kSubmissionsPerRun a multiple of kClients, or the item count reported at the end exceeds what
// was sent.
constexpr int kClients = 4;            // connections, one thread each
constexpr int kPlayersPerClient = 16;  // players share a connection in turn
constexpr int kSubmissionsPerRun = 20000;

struct Player {
    std::string token;
};

// The caller passes the key already digested, so that work is done once and not timed with each
// submission.
std::string signedSubmit(const std::string& token, int32_t score, const std::string& keyDigest) {
    Protocol::SVCommonInt s;
    s.content = score;
    return ServerLoad::signedBody(Protocol::SubmitScore, Protocol::toText(s), token, keyDigest);
}

void BM_ServerSubmitScore(benchmark::State& state) {
    // Writing to a connection the other end has closed raises SIGPIPE, which by default ends the
    // process; ignored, the write fails with an error instead.
    signal(SIGPIPE, SIG_IGN);
    // Declared before the server, so the directory is destroyed after it.
    TempDir dir;
    ServerProcess server(dir.path(), {"--rate-limit", "100000000", "--threads", "8"});
    const std::string keyDigest = Checksum::digestText(ProtocolDefaults::kApiKey);

    // Filled before the load starts and only read from then on, so the client threads share it
    // without a lock.
    std::vector<std::vector<Player>> players(kClients);
    {
        httplib::Client login("127.0.0.1", server.port());
        for (int c = 0; c < kClients; ++c) {
            for (int p = 0; p < kPlayersPerClient; ++p) {
                Protocol::SVLogin l;
                l.uuid = "bench-" + std::to_string(c) + "-" + std::to_string(p);
                // Numbers stay distinct up to 100 players per client: client 3, player 15 is
                // Player_315.
                l.name = "Player_" + std::to_string(c * 100 + p);
                Protocol::MsgData m;
                m.cmd = Protocol::Login;
                m.content = Protocol::toText(l);
                auto res =
                    login.Post("/", Protocol::toText(m), "application/x-www-form-urlencoded");
                const auto reply = res ? Protocol::readMsgData(res->body) : std::nullopt;
                const auto ret = reply ? Protocol::readLoginRet(reply->content) : std::nullopt;
                if (!ret) {
                    state.SkipWithError("login failed");
                    return;
                }
                players[c].push_back({ret->token});
            }
        }
    }

    ServerLoad::Result total;
    int32_t nextScore = 1;
    for (auto _ : state) {
        const auto r = ServerLoad::run(
            kClients, kSubmissionsPerRun / kClients, [&](int) { return server.port(); },
            [&](httplib::Client& http, int c, int i) {
                const Player& p = players[c][i % kPlayersPerClient];
                const httplib::Headers auth = {{"Authorization", "Bearer " + p.token}};
                // A player's turn comes every 16 submissions, so its score rises by 16 each time.
                // The clients send the same scores as one another.
                auto res = http.Post("/", auth, signedSubmit(p.token, nextScore + i, keyDigest),
                                     "application/x-www-form-urlencoded");
                // No response, an unreadable one or another command all yield false.
                const auto reply = res ? Protocol::readMsgData(res->body) : std::nullopt;
                return reply && reply->cmd == Protocol::SubmitScoreRet;
            });
        // UseManualTime takes the iteration's time from here, so every pass must set it.
        state.SetIterationTime(r.seconds);
        ServerLoad::add(total, r);
        // The step is larger than one client's 5000 submissions, so scores keep rising across
        // runs: the second starts at 20001.
        nextScore += kSubmissionsPerRun;
    }
    state.SetItemsProcessed(state.iterations() * kSubmissionsPerRun);
    ServerLoad::report(state, total);
}

}  // namespace

BENCHMARK(BM_ServerSubmitScore)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
