#pragma once
// Load on real glomer-server processes from this (second) process: signed
// request bodies, and clients on threads of their own, each on one kept-alive
// connection, every request timed.
#include <benchmark/benchmark.h>
#include <httplib.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "server/Checksum.h"
#include "server/Protocol.h"
#include "server/ProtocolDefaults.h"

namespace ServerLoad {

// An envelope of `content`, signed with `token` for every command but Login.
inline std::string signedBody(int32_t cmd, const std::string& content, const std::string& token,
                              const std::string& keyDigest) {
    Protocol::MsgData m;
    m.cmd = cmd;
    m.content = content;
    if (cmd != Protocol::Login)
        m.cc = Checksum::checksum(token, content, keyDigest, ProtocolDefaults::kChecksumModulus);
    return Protocol::toText(m);
}

struct Result {
    double seconds = 0;
    std::vector<double> latenciesMs;
    int64_t failures = 0;
};

// One thread per client, each on one kept-alive connection to port `portOf(c)`:
// `loop(http, c, latencies, failures)` sends client c's requests. The result's
// seconds run from `start` until the last client is done.
template <class PortOf, class Loop>
Result onClients(int clients, std::chrono::steady_clock::time_point start, PortOf portOf,
                 Loop loop) {
    const auto n = static_cast<size_t>(clients);
    std::vector<std::vector<double>> perClient(n);
    std::vector<int64_t> failed(n, 0);
    std::vector<std::thread> threads;
    for (int c = 0; c < clients; ++c) {
        threads.emplace_back([&, c] {
            httplib::Client http("127.0.0.1", portOf(c));
            http.set_keep_alive(true);
            http.set_tcp_nodelay(true);
            loop(http, c, perClient[static_cast<size_t>(c)], failed[static_cast<size_t>(c)]);
        });
    }
    for (auto& t : threads) t.join();
    Result r;
    r.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    for (size_t c = 0; c < n; ++c) {
        r.latenciesMs.insert(r.latenciesMs.end(), perClient[c].begin(), perClient[c].end());
        r.failures += failed[c];
    }
    return r;
}

// Client c sends `each` requests, `send(http, c, i)` returning whether the
// i-th was answered with success, one after another.
template <class PortOf, class Send>
Result run(int clients, int each, PortOf portOf, Send send) {
    using Clock = std::chrono::steady_clock;
    return onClients(
        clients, Clock::now(), portOf,
        [&](httplib::Client& http, int c, std::vector<double>& lat, int64_t& failed) {
            lat.reserve(static_cast<size_t>(each));
            for (int i = 0; i < each; ++i) {
                const auto t0 = Clock::now();
                if (!send(http, c, i)) ++failed;
                lat.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
            }
        });
}

// An open loop, as a load test drives a service: `perSecond` requests a second
// for `seconds`, spread evenly over `clients` connections (client c's i-th
// request is due at (i + c / clients) * clients / perSecond), whatever the
// replies do. Each latency counts from when its request was due, not from when
// it went out: a connection held up by a slow reply sends its next request
// late, and that lateness is in the next latency too, so a stalled server
// shows in the figures instead of slowing the load down (no coordinated
// omission). `seconds` of the result runs until the last reply, so that
// requests / seconds falls short of perSecond when the server cannot keep up.
template <class PortOf, class Send>
Result runOpen(int clients, double perSecond, double seconds, PortOf portOf, Send send) {
    using Clock = std::chrono::steady_clock;
    const int each = std::max(1, static_cast<int>(perSecond * seconds / clients + 0.5));
    const std::chrono::duration<double> interval(clients / perSecond);
    // Every thread is running before the first request is due.
    const auto start = Clock::now() + std::chrono::milliseconds(100);
    return onClients(
        clients, start, portOf,
        [&](httplib::Client& http, int c, std::vector<double>& lat, int64_t& failed) {
            lat.reserve(static_cast<size_t>(each));
            for (int i = 0; i < each; ++i) {
                const auto due = start + std::chrono::duration_cast<Clock::duration>(
                                             interval * (i + static_cast<double>(c) / clients));
                std::this_thread::sleep_until(due);
                if (!send(http, c, i)) ++failed;
                lat.push_back(
                    std::chrono::duration<double, std::milli>(Clock::now() - due).count());
            }
        });
}

// The q-quantile of `sorted` (0 when empty).
inline double quantile(const std::vector<double>& sorted, double q) {
    return sorted.empty() ? 0.0
                          : sorted[static_cast<size_t>(q * static_cast<double>(sorted.size() - 1))];
}

// Adds `r` to what the benchmark has gathered over its iterations.
inline void add(Result& total, const Result& r) {
    total.seconds += r.seconds;
    total.latenciesMs.insert(total.latenciesMs.end(), r.latenciesMs.begin(), r.latenciesMs.end());
    total.failures += r.failures;
}

// p50, p99, the slowest request and the failures as counters; a run with
// failures is reported as an error.
inline void report(benchmark::State& state, Result& total) {
    auto& v = total.latenciesMs;
    std::sort(v.begin(), v.end());
    const auto pct = [&](double q) { return quantile(v, q); };
    state.counters["p50_ms"] = pct(0.50);
    state.counters["p99_ms"] = pct(0.99);
    state.counters["max_ms"] = v.empty() ? 0.0 : v.back();
    state.counters["failures"] = static_cast<double>(total.failures);
    if (total.failures > 0) state.SkipWithError("some submissions were not confirmed");
}

}  // namespace ServerLoad
