// Several glomer-server processes over one PostgreSQL and one Redis, driven
// from this (second) process:
//
// - BM_ClusterSubmit/N: score submissions per second against N server
//   processes: 64 clients, 3200 players logged in through every process,
//   each submission a new best. First a closed loop (items_per_second: what
//   the processes carry saturated; p50_ms and p99_ms there are mostly the
//   queue the connections keep full), then the capacity at p99 10 ms of an
//   open loop (cap_per_s, with cap_p50_ms and cap_p99_ms at that rate): see
//   capacity() below. The same clients and connections for 1 and for 3.
// - BM_ClusterFaultRun: the same load against 3 processes while one is
//   killed with SIGKILL and started again, then Redis likewise; afterwards
//   every submission that was answered with success must be in PostgreSQL,
//   and the ranking served must agree with PostgreSQL's order.
#include <benchmark/benchmark.h>
#include <hiredis/hiredis.h>
#include <httplib.h>
#include <sched.h>
#include <signal.h>
#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <mutex>
#include <optional>
#include <sstream>
#include <thread>
#include <vector>

#include "bench/ServerLoad.h"
#include "server/Checksum.h"
#include "server/PostgresPlayerStore.h"
#include "server/Protocol.h"
#include "server/ProtocolDefaults.h"
#include "support/Backends.h"
#include "support/ServerProcess.h"

namespace {

// Connections, one client thread each, spread evenly over the processes:
// enough to keep one process busy all the time (it queues them), and
// three too, with the client's cores to spare (scripts/bench-cluster.sh shows
// them). In the closed loop each connection sends its next submission once
// the last is answered, so latency is what a process's queue adds at full
// load; in the open loop each sends on its schedule.
constexpr int kClients = 64;
constexpr int kPlayersPerClient = 50;  // taking turns on the connection
// Each run long enough for a few of the script's per-second samples.
constexpr int kSubmissionsPerRun = 64000;

using ServerLoad::signedBody;

// Capacity at p99 10 ms: the highest offered rate of an open loop (requests
// sent on a fixed schedule, latency counted from when each was due) at which
// the p99 stays under 10 ms and at least 99 % of the offered rate is carried.
// That is what a service is sized by; the closed loop's throughput
// (items_per_second) is what it carries saturated, where latency is the
// length of the queue the 64 connections keep full, not the server's.
constexpr double kCapacityP99Ms = 10;
constexpr double kCapacityCarried = 0.99;

// Seconds per step of the capacity search (GLOMER_BENCH_OPEN_SECONDS, 3 unless set).
double openSeconds() {
    const char* v = std::getenv("GLOMER_BENCH_OPEN_SECONDS");
    const double s = v ? std::atof(v) : 0;
    return s > 0 ? s : 3;
}

// CPU seconds of this process, every thread (not its children, the servers).
double clientCpuSeconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    const auto sec = [](const timeval& t) { return t.tv_sec + t.tv_usec / 1e6; };
    return sec(u.ru_utime) + sec(u.ru_stime);
}

struct Capacity {
    double rate = 0;  // offered per second; 0 when even the lowest step failed
    double p50 = 0;
    double p99 = 0;
    int64_t failures = 0;
};

// Searches the offered rate between half and 1.1 times `saturated` (halving
// below half while a step fails) to within 2 % of `saturated`, each step one
// run of `openLoop(rate)`, and prints every step. A step that fails is run
// once more before the rate counts as over: on a shared machine another
// program's burst can take the servers' cores for a moment, which no change
// of the server's makes better or worse.
template <class OpenLoop>
Capacity capacity(double saturated, OpenLoop openLoop) {
    Capacity best;
    const auto once = [&](double rate) {
        const double cpuBefore = clientCpuSeconds();
        ServerLoad::Result r = openLoop(rate);
        // The cores this process (the client) kept busy meanwhile: well under
        // its three, or the client would be what limits the rate.
        const double clientCores = (clientCpuSeconds() - cpuBefore) / r.seconds;
        std::sort(r.latenciesMs.begin(), r.latenciesMs.end());
        const double carried = static_cast<double>(r.latenciesMs.size()) / r.seconds;
        const double p50 = ServerLoad::quantile(r.latenciesMs, 0.5);
        const double p99 = ServerLoad::quantile(r.latenciesMs, 0.99);
        const bool ok =
            r.failures == 0 && p99 < kCapacityP99Ms && carried >= kCapacityCarried * rate;
        std::fprintf(stderr,
                     "#   open loop: offered %.0f/s carried %.0f/s p50 %.2f ms p99 %.2f ms "
                     "max %.1f ms, client %.2f cores%s\n",
                     rate, carried, p50, p99, r.latenciesMs.empty() ? 0 : r.latenciesMs.back(),
                     clientCores, ok ? "" : "  (over)");
        best.failures += r.failures;
        if (ok && rate > best.rate) best = {rate, p50, p99, best.failures};
        return ok;
    };
    const auto step = [&](double rate) { return once(rate) || once(rate); };
    double low = 0.5 * saturated;
    double high = 1.1 * saturated;
    for (int i = 0; i < 4 && !step(low); ++i) {
        high = low;
        low /= 2;
    }
    if (best.rate == 0) return best;
    while (high - low > 0.02 * saturated) {
        const double mid = (low + high) / 2;
        (step(mid) ? low : high) = mid;
    }
    return best;
}

struct Player {
    int32_t id = 0;
    std::string token;
};

// The cores a part of the cluster runs on, from the environment
// (scripts/bench-cluster.sh sets them): GLOMER_BENCH_PG_CPUS and
// GLOMER_BENCH_REDIS_CPUS as lists such as "10-13", GLOMER_BENCH_SERVER_CPUS
// as one list per server process, apart by spaces ("0-1 2-3 4-5"): server i
// runs on the i-th, whether 1 or 3 are started. Unset: any core.
std::string cpusFor(const char* variable, size_t slot = 0) {
    const char* value = std::getenv(variable);
    if (!value) return "";
    std::istringstream lists(value);
    std::string list;
    for (size_t i = 0; lists >> list; ++i) {
        if (i == slot) return list;
    }
    return "";
}

// While it lives, the calling thread runs on `cpus` ("0-1,4"), and so does
// every process it starts: a child keeps the cores of the thread that forked it.
class OnCpus {
public:
    explicit OnCpus(const std::string& cpus) {
        if (cpus.empty() || sched_getaffinity(0, sizeof saved_, &saved_) != 0) return;
        cpu_set_t set;
        CPU_ZERO(&set);
        std::istringstream parts(cpus);
        std::string part;
        while (std::getline(parts, part, ',')) {
            const auto dash = part.find('-');
            const int from = std::stoi(part.substr(0, dash));
            const int to = dash == std::string::npos ? from : std::stoi(part.substr(dash + 1));
            for (int c = from; c <= to; ++c) CPU_SET(c, &set);
        }
        pinned_ = sched_setaffinity(0, sizeof set, &set) == 0;
    }
    ~OnCpus() {
        if (pinned_) sched_setaffinity(0, sizeof saved_, &saved_);
    }
    OnCpus(const OnCpus&) = delete;
    OnCpus& operator=(const OnCpus&) = delete;

private:
    cpu_set_t saved_{};
    bool pinned_ = false;
};

template <class T>
std::unique_ptr<T> startOn(const std::string& cpus, const std::string& dir) {
    const OnCpus on(cpus);
    return std::make_unique<T>(dir);
}

// PostgreSQL, Redis and N server processes, each in its own folder and, when
// the environment says so, on cores of its own.
class Cluster {
public:
    explicit Cluster(int servers)
        : pg_(startOn<PostgresServer>(cpusFor("GLOMER_BENCH_PG_CPUS"), dir_.path())),
          redis_(startOn<RedisServer>(cpusFor("GLOMER_BENCH_REDIS_CPUS"), dir_.path())),
          flags_({"--rate-limit", "100000000", "--db", pg_->url(), "--redis", redis_->url(),
                  "--max-connections-per-address", "0", "--stage-times", "on"}) {
        // Further server flags from the environment, apart by spaces
        // (GLOMER_BENCH_SERVER_FLAGS="--threads 16"), to compare settings.
        if (const char* extra = std::getenv("GLOMER_BENCH_SERVER_FLAGS")) {
            std::istringstream words(extra);
            for (std::string w; words >> w;) flags_.push_back(w);
        }
        for (int i = 0; i < servers; ++i) {
            data_.push_back(std::make_unique<TempDir>());
            servers_.push_back(startServer(static_cast<size_t>(i)));
        }
    }

    int port(size_t i) {
        std::lock_guard lock(mutex_);
        return servers_[i % servers_.size()]->port();
    }
    size_t size() const { return servers_.size(); }

    // SIGKILL, then the same process started again (on a new port).
    void crashAndRestart(size_t i) {
        std::unique_ptr<ServerProcess> old;
        {
            std::lock_guard lock(mutex_);
            old = std::move(servers_[i]);
        }
        old->kill9();
        auto fresh = startServer(i);
        std::lock_guard lock(mutex_);
        servers_[i] = std::move(fresh);
    }
    void killRedis() { redis_->kill9(); }
    void startRedis() {
        const OnCpus on(cpusFor("GLOMER_BENCH_REDIS_CPUS"));
        redis_->start();
    }
    // Whether Redis holds the rebuilt ranking.
    bool redisReady() {
        redisContext* c = redisConnectUnix(redis_->socket().c_str());
        if (!c || c->err) {
            if (c) redisFree(c);
            return false;
        }
        auto* r = static_cast<redisReply*>(redisCommand(c, "EXISTS glomer:ready"));
        const bool ready = r && r->type == REDIS_REPLY_INTEGER && r->integer == 1;
        if (r) freeReplyObject(r);
        redisFree(c);
        return ready;
    }
    std::string dbUrl() const { return pg_->url(); }

    // Stops the servers and prints where their requests' time went, as each logged it.
    void printStageTimes() {
        std::lock_guard lock(mutex_);
        for (size_t i = 0; i < servers_.size(); ++i) {
            servers_[i]->stop();
            std::istringstream log(servers_[i]->log());
            for (std::string line; std::getline(log, line);) {
                if (const auto at = line.find("stage "); at != std::string::npos)
                    std::fprintf(stderr, "# server %zu %s\n", i + 1, line.c_str() + at);
            }
        }
    }

    Player login(const std::string& uuid, size_t server = 0) {
        httplib::Client http("127.0.0.1", port(server));
        Protocol::SVLogin l;
        l.uuid = uuid;
        l.name = "Player_" + uuid;
        auto res = http.Post("/", signedBody(Protocol::Login, Protocol::toText(l), "", ""),
                             "application/x-www-form-urlencoded");
        const auto reply = res ? Protocol::readMsgData(res->body) : std::nullopt;
        const auto ret = reply ? Protocol::readLoginRet(reply->content) : std::nullopt;
        if (!ret) return {};
        return {ret->playerId, ret->token};
    }

private:
    std::unique_ptr<ServerProcess> startServer(size_t i) {
        const OnCpus on(cpusFor("GLOMER_BENCH_SERVER_CPUS", i));
        return std::make_unique<ServerProcess>(data_[i]->path(), flags_);
    }

    TempDir dir_;
    std::unique_ptr<PostgresServer> pg_;
    std::unique_ptr<RedisServer> redis_;
    std::vector<std::string> flags_;
    std::mutex mutex_;
    std::vector<std::unique_ptr<TempDir>> data_;
    std::vector<std::unique_ptr<ServerProcess>> servers_;
};

// One submission; the confirmed best, or -1 when there was no success reply.
int32_t submit(httplib::Client& http, const Player& p, int32_t score,
               const std::string& keyDigest) {
    Protocol::SVCommonInt s;
    s.content = score;
    const httplib::Headers auth = {{"Authorization", "Bearer " + p.token}};
    auto res = http.Post("/", auth,
                         signedBody(Protocol::SubmitScore, Protocol::toText(s), p.token, keyDigest),
                         "application/x-www-form-urlencoded");
    const auto reply = res ? Protocol::readMsgData(res->body) : std::nullopt;
    if (!reply || reply->cmd != Protocol::SubmitScoreRet) return -1;
    const auto r = Protocol::readCommonInt(reply->content);
    return r ? r->content : -1;
}

// The leaderboard's first page with the caller's own entry, or nothing.
std::optional<Protocol::SVRankRet> rankPage(int port, const Player& p,
                                            const std::string& keyDigest) {
    httplib::Client http("127.0.0.1", port);
    Protocol::SVRank q;
    q.needSelfInfo = true;
    q.page = 1;
    auto res = http.Post("/", {{"Authorization", "Bearer " + p.token}},
                         signedBody(Protocol::Rank, Protocol::toText(q), p.token, keyDigest),
                         "application/x-www-form-urlencoded");
    const auto reply = res ? Protocol::readMsgData(res->body) : std::nullopt;
    if (!reply || reply->cmd != Protocol::RankRet) return std::nullopt;
    return Protocol::readRankRet(reply->content);
}

void BM_ClusterSubmit(benchmark::State& state) {
    signal(SIGPIPE, SIG_IGN);
    if (const std::string why = PostgresServer::missing() + RedisServer::missing(); !why.empty()) {
        state.SkipWithError(why.c_str());
        return;
    }
    const std::string keyDigest = Checksum::digestText(ProtocolDefaults::kApiKey);
    Cluster cluster(static_cast<int>(state.range(0)));
    // Players log in through every process; each client submits for its own
    // in turn, every submission a new best (the game sends only those), from
    // bests spread over the board so that writes land all over its index.
    std::vector<std::vector<Player>> players(kClients);
    std::vector<std::vector<int32_t>> best(kClients);
    std::atomic<int> loginFailures{0};
    {
        std::vector<std::thread> threads;
        for (int c = 0; c < kClients; ++c) {
            threads.emplace_back([&, c] {
                for (int p = 0; p < kPlayersPerClient; ++p) {
                    players[c].push_back(
                        cluster.login("bench-" + std::to_string(c) + "-" + std::to_string(p), c));
                    if (players[c].back().token.empty()) ++loginFailures;
                    best[c].push_back(static_cast<int32_t>((c * 7919 + p * 104729) % 1000000));
                }
            });
        }
        for (auto& t : threads) t.join();
    }
    if (loginFailures > 0) {
        state.SkipWithError("login failed");
        return;
    }
    // Client c's next submission, for its players in turn; the closed loop
    // and the open one go on from each other.
    std::vector<int> sent(kClients, 0);
    const auto send = [&](httplib::Client& http, int c, int) {
        const int i = sent[c]++;
        const int p = i % kPlayersPerClient;
        best[c][p] += 1 + (i * 31 + c) % 997;
        return submit(http, players[c][p], best[c][p], keyDigest) == best[c][p];
    };
    const auto portOf = [&](int c) { return cluster.port(static_cast<size_t>(c)); };
    ServerLoad::Result total;
    for (auto _ : state) {
        const auto r = ServerLoad::run(kClients, kSubmissionsPerRun / kClients, portOf, send);
        state.SetIterationTime(r.seconds);
        ServerLoad::add(total, r);
    }
    state.SetItemsProcessed(state.iterations() * kSubmissionsPerRun);
    const double saturated =
        static_cast<double>(total.latenciesMs.size()) / std::max(total.seconds, 1e-9);
    ServerLoad::report(state, total);
    if (total.failures == 0) {
        const Capacity cap = capacity(saturated, [&](double rate) {
            return ServerLoad::runOpen(kClients, rate, openSeconds(), portOf, send);
        });
        std::fprintf(stderr, "# %d process(es): saturated %.0f/s, capacity at p99 %.0f ms %.0f/s\n",
                     static_cast<int>(state.range(0)), saturated, kCapacityP99Ms, cap.rate);
        state.counters["cap_per_s"] = cap.rate;
        state.counters["cap_p50_ms"] = cap.p50;
        state.counters["cap_p99_ms"] = cap.p99;
        if (cap.failures > 0) state.SkipWithError("some submissions were not confirmed");
    }
    cluster.printStageTimes();
}

void BM_ClusterFaultRun(benchmark::State& state) {
    signal(SIGPIPE, SIG_IGN);
    if (const std::string why = PostgresServer::missing() + RedisServer::missing(); !why.empty()) {
        state.SkipWithError(why.c_str());
        return;
    }
    const std::string keyDigest = Checksum::digestText(ProtocolDefaults::kApiKey);
    for (auto _ : state) {
        Cluster cluster(3);
        constexpr int kLoad = 24;
        constexpr int kEach = 1500;
        std::vector<Player> players;
        for (int c = 0; c < kLoad; ++c)
            players.push_back(cluster.login("fault-" + std::to_string(c)));
        // What each thread was told was kept: the best confirmed per player.
        std::vector<int32_t> confirmed(kLoad, 0);
        std::vector<int64_t> acked(kLoad, 0), refused(kLoad, 0);
        std::atomic<int> progress{0};
        std::vector<std::thread> threads;
        const auto start = std::chrono::steady_clock::now();
        for (int c = 0; c < kLoad; ++c) {
            threads.emplace_back([&, c] {
                size_t target = static_cast<size_t>(c);
                auto http = std::make_unique<httplib::Client>("127.0.0.1", cluster.port(target));
                http->set_connection_timeout(1);
                for (int i = 1; i <= kEach; ++i) {
                    // Scores go up and down, so not every one is a new best.
                    const int32_t score = (i * 37 + c * 11) % 5000 + i;
                    const int32_t best = submit(*http, players[c], score, keyDigest);
                    if (best >= score) {
                        ++acked[c];
                        confirmed[c] = std::max(confirmed[c], score);
                    } else {
                        // No success: this try is not counted; the next goes to another process.
                        ++refused[c];
                        target = (target + 1) % cluster.size();
                        http = std::make_unique<httplib::Client>("127.0.0.1", cluster.port(target));
                        http->set_connection_timeout(1);
                    }
                    ++progress;
                }
            });
        }
        const auto waitFor = [&](int done) {
            while (progress.load() < done)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
        };
        waitFor(kLoad * kEach / 4);
        cluster.crashAndRestart(1);
        waitFor(kLoad * kEach / 2);
        cluster.killRedis();
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        cluster.startRedis();
        for (auto& t : threads) t.join();
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

        // Every confirmed score is in PostgreSQL.
        PostgresPlayerStore truth(cluster.dbUrl(), 1);
        std::map<int32_t, int32_t> stored;
        truth.forEachBest(
            [&](const std::vector<PlayerStore::Best>& rows) {
                for (const auto& b : rows) stored[b.id] = b.best;
            },
            1000);
        int64_t missing = 0, ackedTotal = 0, refusedTotal = 0;
        for (int c = 0; c < kLoad; ++c) {
            ackedTotal += acked[c];
            refusedTotal += refused[c];
            if (stored[players[c].id] < confirmed[c]) ++missing;
        }
        // The ranking each process serves (from Redis, once every process
        // has it rebuilt) in PostgreSQL's order, and every player's own place
        // as PostgreSQL gives it.
        const auto expected = truth.page(1, 50);
        const auto mismatches = [&] {
            int64_t bad = 0;
            for (size_t s = 0; s < cluster.size(); ++s) {
                for (int c = 0; c < kLoad; ++c) {
                    const auto ranks = rankPage(cluster.port(s), players[c], keyDigest);
                    if (!ranks || ranks->selfInfo.rank != truth.rankOf(players[c].id)) {
                        ++bad;
                        continue;
                    }
                    if (c > 0) continue;
                    bool same = ranks->rankInfos.size() == expected.size();
                    for (size_t i = 0; same && i < expected.size(); ++i)
                        same = ranks->rankInfos[i].pid == expected[i].id &&
                               ranks->rankInfos[i].value == expected[i].value;
                    if (!same) ++bad;
                }
            }
            return bad;
        };
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!cluster.redisReady() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        // Each process notices a restarted Redis within a second of its keeper.
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        const int64_t rankMismatches = cluster.redisReady() ? mismatches() : -1;
        state.SetIterationTime(seconds);
        state.counters["acked"] = static_cast<double>(ackedTotal);
        state.counters["refused"] = static_cast<double>(refusedTotal);
        state.counters["missing_in_db"] = static_cast<double>(missing);
        state.counters["rank_mismatches"] = static_cast<double>(rankMismatches);
        if (missing != 0 || rankMismatches != 0)
            state.SkipWithError("a confirmed score was lost or the ranks disagree");
    }
}

}  // namespace

BENCHMARK(BM_ClusterSubmit)
    ->Arg(1)
    ->Arg(3)
    ->UseManualTime()
    ->Iterations(2)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ClusterFaultRun)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
