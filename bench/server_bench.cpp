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

#include "server/Checksum.h"
#include "server/Protocol.h"
#include "server/ProtocolDefaults.h"
#include "support/ServerProcess.h"

namespace {

constexpr int kClients = 4;            // connections, one thread each
constexpr int kPlayersPerClient = 16;  // players share a connection in turn
constexpr int kSubmissionsPerRun = 20000;

struct Player {
    std::string token;
};

std::string signedSubmit(const std::string& token, int32_t score, const std::string& keyDigest) {
    Protocol::SVCommonInt s;
    s.content = score;
    Protocol::MsgData m;
    m.cmd = Protocol::SubmitScore;
    m.content = Protocol::toText(s);
    m.cc = Checksum::checksum(token, m.content, keyDigest, ProtocolDefaults::kChecksumModulus);
    return Protocol::toText(m);
}

void BM_ServerSubmitScore(benchmark::State& state) {
    signal(SIGPIPE, SIG_IGN);
    TempDir dir;
    ServerProcess server(dir.path(), {"--rate-limit", "100000000", "--threads", "8"});
    const std::string keyDigest = Checksum::digestText(ProtocolDefaults::kApiKey);

    std::vector<std::vector<Player>> players(kClients);
    {
        httplib::Client login("127.0.0.1", server.port());
        for (int c = 0; c < kClients; ++c) {
            for (int p = 0; p < kPlayersPerClient; ++p) {
                Protocol::SVLogin l;
                l.uuid = "bench-" + std::to_string(c) + "-" + std::to_string(p);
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

    std::vector<double> latencies;
    int64_t failures = 0;
    int32_t nextScore = 1;
    for (auto _ : state) {
        std::vector<std::vector<double>> perClient(kClients);
        std::vector<int64_t> failed(kClients, 0);
        const auto start = std::chrono::steady_clock::now();
        std::vector<std::thread> threads;
        for (int c = 0; c < kClients; ++c) {
            threads.emplace_back([&, c] {
                httplib::Client http("127.0.0.1", server.port());
                http.set_keep_alive(true);
                http.set_tcp_nodelay(true);
                auto& lat = perClient[c];
                lat.reserve(kSubmissionsPerRun / kClients);
                for (int i = 0; i < kSubmissionsPerRun / kClients; ++i) {
                    const Player& p = players[c][i % kPlayersPerClient];
                    const std::string body = signedSubmit(p.token, nextScore + i, keyDigest);
                    const auto t0 = std::chrono::steady_clock::now();
                    const httplib::Headers auth = {{"Authorization", "Bearer " + p.token}};
                    auto res = http.Post("/", auth, body, "application/x-www-form-urlencoded");
                    const auto t1 = std::chrono::steady_clock::now();
                    const auto reply = res ? Protocol::readMsgData(res->body) : std::nullopt;
                    if (!reply || reply->cmd != Protocol::SubmitScoreRet) {
                        ++failed[c];
                    }
                    lat.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
                }
            });
        }
        for (auto& t : threads) t.join();
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(seconds);
        for (int c = 0; c < kClients; ++c) {
            latencies.insert(latencies.end(), perClient[c].begin(), perClient[c].end());
            failures += failed[c];
        }
        nextScore += kSubmissionsPerRun;
    }
    std::sort(latencies.begin(), latencies.end());
    const auto pct = [&](double q) {
        return latencies.empty() ? 0.0 : latencies[static_cast<size_t>(q * (latencies.size() - 1))];
    };
    state.SetItemsProcessed(state.iterations() * kSubmissionsPerRun);
    state.counters["p50_ms"] = pct(0.50);
    state.counters["p99_ms"] = pct(0.99);
    state.counters["max_ms"] = latencies.empty() ? 0.0 : latencies.back();
    state.counters["failures"] = static_cast<double>(failures);
    if (failures > 0) state.SkipWithError("some submissions were not confirmed");
}

}  // namespace

BENCHMARK(BM_ServerSubmitScore)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
