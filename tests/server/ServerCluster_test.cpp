// Several glomer-server processes over one PostgreSQL and one Redis: a token
// one issues is good at every other, submissions racing for one player from
// two processes keep the maximum, the request limit holds across processes,
// a Redis that dies costs no score and no answer, and scripts/cluster.sh
// starts such a cluster and stops all of it.
#include <gtest/gtest.h>
#include <hiredis/hiredis.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "support/Backends.h"
#include "support/ServerProcess.h"
#include "tests/server/ServerTestClient.h"

namespace {

TEST(ServerCluster, TwoProcessesRacingForOnePlayerKeepTheMaximum) {
    if (const std::string why = PostgresServer::missing(); !why.empty()) GTEST_SKIP() << why;
    TempDir dir;
    PostgresServer pg(dir.path());
    const std::vector<std::string> flags = {"--rate-limit", "0", "--db", pg.url()};
    TempDir dataA, dataB;
    ServerProcess a(dataA.path(), flags), b(dataB.path(), flags);

    ServerTestClient toA(a.port()), toB(b.port());
    const auto login = toA.login("racer", "Player_7");
    ASSERT_FALSE(login.token.empty());
    const std::string token = login.token;
    // The other process knows the player and its token.
    ASSERT_EQ(toB.submit(token, 1), 1);
    EXPECT_EQ(toB.login("racer", "Player_7").playerId, login.playerId);
    const std::string fresh = toB.login("racer", "Player_7").token;

    // Each process gets 200 submissions of scores that interleave, each
    // thread with its own connection; the replies never go down for a thread
    // and the best kept is the highest sent.
    constexpr int kEach = 200;
    std::atomic<int> failures{0};
    auto race = [&](int port, int offset) {
        ServerTestClient c(port);
        int32_t seen = 0;
        for (int i = 0; i < kEach; ++i) {
            const int32_t score = 1000 + ((i * 7919 + offset) % 5000);
            const int32_t best = c.submit(fresh, score);
            if (best < std::max(seen, score)) ++failures;
            seen = std::max(seen, best);
        }
    };
    std::thread t1(race, a.port(), 0), t2(race, b.port(), 3);
    t1.join();
    t2.join();
    EXPECT_EQ(failures.load(), 0);
    int32_t highest = 0;
    for (int i = 0; i < kEach; ++i) {
        highest = std::max({highest, 1000 + ((i * 7919) % 5000), 1000 + ((i * 7919 + 3) % 5000)});
    }
    EXPECT_EQ(toA.rank(fresh)->selfInfo.value, highest);
    EXPECT_EQ(toB.rank(fresh)->selfInfo.value, highest);
    EXPECT_EQ(toA.rank(fresh)->selfInfo.rank, 1);
}

std::string missingBackends() {
    if (std::string why = PostgresServer::missing(); !why.empty()) return why;
    return RedisServer::missing();
}

// One integer reply of a Redis command, -1 when there is none.
long long redisInteger(const std::string& socket, const char* command) {
    redisContext* c = redisConnectUnix(socket.c_str());
    if (!c || c->err) {
        if (c) redisFree(c);
        return -1;
    }
    auto* r = static_cast<redisReply*>(redisCommand(c, command));
    const long long v = r && r->type == REDIS_REPLY_INTEGER ? r->integer : -1;
    if (r) freeReplyObject(r);
    redisFree(c);
    return v;
}

// Waits (generously: the machine may be loaded) until `done` holds; whether it did.
template <class Condition>
bool eventually(Condition done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

size_t count(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

// One string reply of a Redis command, empty when there is none.
std::string redisText(const std::string& socket, const char* command) {
    redisContext* c = redisConnectUnix(socket.c_str());
    if (!c || c->err) {
        if (c) redisFree(c);
        return "";
    }
    auto* r = static_cast<redisReply*>(redisCommand(c, command));
    const std::string v = r && r->type == REDIS_REPLY_STRING ? std::string(r->str, r->len) : "";
    if (r) freeReplyObject(r);
    redisFree(c);
    return v;
}

std::vector<std::string> names(const std::optional<Protocol::SVRankRet>& r) {
    std::vector<std::string> out;
    if (r) {
        for (const auto& e : r->rankInfos) out.push_back(e.name);
    }
    return out;
}

TEST(ServerCluster, TheRequestLimitHoldsAcrossProcesses) {
    if (const std::string why = missingBackends(); !why.empty()) GTEST_SKIP() << why;
    TempDir dir, dataA, dataB;
    PostgresServer pg(dir.path());
    RedisServer redis(dir.path());
    const std::vector<std::string> flags = {"--rate-limit", "5",       "--db",
                                            pg.url(),       "--redis", redis.url()};
    ServerProcess a(dataA.path(), flags), b(dataB.path(), flags);
    ServerTestClient toA(a.port()), toB(b.port());
    int refused = 0;
    for (int i = 0; i < 12; ++i) {
        auto& c = i % 2 ? toB : toA;
        if (errorCodeOf(c.postRaw("garbage")) ==
            static_cast<int32_t>(Protocol::Fault::TooManyRequests))
            ++refused;
    }
    // One bucket of 5 for this address over both processes (two buckets
    // would refuse only 2).
    EXPECT_GE(refused, 5);
    EXPECT_LE(refused, 7);
}

TEST(ServerCluster, ARedisThatDiesCostsNoScoreAndTheRankingIsRebuilt) {
    if (const std::string why = missingBackends(); !why.empty()) GTEST_SKIP() << why;
    TempDir dir, dataA, dataB;
    PostgresServer pg(dir.path());
    RedisServer redis(dir.path());
    const std::vector<std::string> flags = {"--rate-limit", "0",       "--db",
                                            pg.url(),       "--redis", redis.url()};
    ServerProcess a(dataA.path(), flags), b(dataB.path(), flags);
    ServerTestClient toA(a.port()), toB(b.port());

    // P1..P6 score 10..60; "Tie" reaches 40 after P4 and ranks behind it.
    std::vector<std::string> tokens;
    for (int i = 1; i <= 6; ++i) {
        tokens.push_back(toA.login("p" + std::to_string(i), "P" + std::to_string(i)).token);
        ASSERT_EQ(toA.submit(tokens.back(), i * 10), i * 10);
    }
    const std::string tie = toB.login("tie", "Tie").token;
    ASSERT_EQ(toB.submit(tie, 40), 40);
    // Each score is in Redis when its submission is answered, unless a call
    // to Redis timed out on a loaded machine: then the rebuild that follows
    // puts it there.
    EXPECT_TRUE(
        eventually([&] { return redisInteger(redis.socket(), "ZCARD glomer:board") == 7; }));
    const std::vector<std::string> before = {"P6", "P5", "P4", "Tie", "P3", "P2", "P1"};
    EXPECT_EQ(names(toB.rank(tie)), before);
    EXPECT_EQ(toB.rank(tie)->selfInfo.rank, 4);

    redis.kill9();
    // Every submission is still taken, from both processes, and ranks are
    // answered (from the database) in the same order.
    EXPECT_EQ(toA.submit(tokens[0], 50), 50);  // P1 to 50: behind P5, who reached it first
    const std::string late = toB.login("late", "Late").token;
    EXPECT_EQ(toB.submit(late, 70), 70);
    EXPECT_EQ(toB.submit(tokens[1], 5), 20);  // not a better score
    const std::vector<std::string> during = {"Late", "P6", "P5", "P1", "P4", "Tie", "P3", "P2"};
    EXPECT_EQ(names(toA.rank(tie)), during);
    EXPECT_EQ(names(toB.rank(tie)), during);
    EXPECT_EQ(toA.rank(tokens[0])->selfInfo.rank, 4);

    // Back empty: the ranking is rebuilt from the database, and once each
    // process has turned back to Redis it answers from there, in the same order.
    const size_t backA = count(a.log(), "is back"), backB = count(b.log(), "is back");
    redis.start();
    ASSERT_TRUE(eventually([&] {
        return count(a.log(), "is back") > backA && count(b.log(), "is back") > backB;
    })) << a.log()
        << b.log();
    EXPECT_EQ(redisInteger(redis.socket(), "EXISTS glomer:ready"), 1);
    EXPECT_EQ(redisInteger(redis.socket(), "ZCARD glomer:board"), 8);
    EXPECT_EQ(names(toA.rank(tie)), during);
    EXPECT_EQ(names(toB.rank(tie)), during);
    EXPECT_EQ(toB.rank(tokens[0])->selfInfo.rank, 4);
    EXPECT_EQ(toA.rank(tie)->selfInfo.rank, 6);
    // A submission after the rebuild goes to Redis again.
    EXPECT_EQ(toA.submit(tokens[1], 80), 80);
    const long long p2 = toA.rank(tokens[1])->selfInfo.pid;
    const std::string score = "ZSCORE glomer:board " + std::to_string(p2);
    EXPECT_TRUE(eventually([&] { return redisText(redis.socket(), score.c_str()) == "80"; }));
    EXPECT_EQ(names(toB.rank(tie)).front(), "P2");
    EXPECT_NE(a.log().find("unavailable"), std::string::npos) << a.log();
    EXPECT_NE(a.log().find("rebuilt"), std::string::npos) << a.log();
}

}  // namespace

namespace {

// Whether `pid` is a running process (a zombie waiting for its reaper is not).
bool running(pid_t pid) {
    if (pid <= 0 || kill(pid, 0) != 0) return false;
    const std::string stat = backends::readFile("/proc/" + std::to_string(pid) + "/stat");
    const auto paren = stat.rfind(')');
    return paren == std::string::npos || paren + 2 >= stat.size() || stat[paren + 2] != 'Z';
}

pid_t pidIn(const std::string& file) {
    const std::string text = backends::readFile(file);
    return text.empty() ? -1 : static_cast<pid_t>(std::atol(text.c_str()));
}

// Runs scripts/cluster.sh with `args` on the test tree's server; its output and exit status.
// The servers rank scores as sent: this test's score is made up, not played.
std::pair<int, std::string> cluster(const std::string& args) {
    const std::string command =
        "GLOMER_SERVER_FLAGS='--replay off' GLOMER_SERVER='" GLOMER_SERVER_BINARY
        "' '" GLOMER_SOURCE_DIR "/scripts/cluster.sh' " +
        args + " 2>&1";
    FILE* p = popen(command.c_str(), "r");
    if (!p) return {-1, "popen failed"};
    std::string out;
    char buf[512];
    while (fgets(buf, sizeof buf, p)) out += buf;
    const int status = pclose(p);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out};
}

}  // namespace

TEST(ServerCluster, TheClusterScriptStartsServersThatShareOnePlayerAndStopsEverything) {
    if (const std::string why = missingBackends(); !why.empty()) GTEST_SKIP() << why;
    TempDir dir;
    chmod(dir.path().c_str(), 0711);  // PostgreSQL runs as nobody when we are root
    const std::string where = dir.path() + "/cluster";
    struct Stop {
        std::string where;
        bool done = false;
        ~Stop() {
            if (!done) cluster("stop -d '" + where + "'");
        }
    } stopper{where};

    const auto [started, out] = cluster("start -n 2 -p 0 -d '" + where + "'");
    ASSERT_EQ(started, 0) << out;
    std::vector<int> ports;
    for (size_t at = out.find("127.0.0.1:"); at != std::string::npos;
         at = out.find("127.0.0.1:", at + 1))
        ports.push_back(std::atoi(out.c_str() + at + 10));
    ASSERT_EQ(ports.size(), 2u) << out;

    // One player over both servers.
    ServerTestClient first(ports[0]), second(ports[1]);
    const std::string token = first.login("cluster-player", "Player_1").token;
    ASSERT_FALSE(token.empty());
    EXPECT_EQ(second.submit(token, 120), 120);
    EXPECT_EQ(first.rank(token)->selfInfo.value, 120);
    EXPECT_EQ(cluster("status -d '" + where + "'").second.find("stopped"), std::string::npos);

    const std::vector<pid_t> pids = {
        pidIn(where + "/server-0/server.pid"), pidIn(where + "/server-1/server.pid"),
        pidIn(where + "/redis/redis.pid"), pidIn(where + "/pg/data/postmaster.pid")};
    for (const pid_t pid : pids) EXPECT_TRUE(running(pid)) << pid;
    const auto [stopped, stopOut] = cluster("stop -d '" + where + "'");
    stopper.done = true;
    EXPECT_EQ(stopped, 0) << stopOut;
    // A process may take a moment more to end after the script saw it stop:
    // PostgreSQL's postmaster removes its pid file, which pg_ctl waits for,
    // before it exits.
    for (const pid_t pid : pids)
        EXPECT_TRUE(eventually([&] { return !running(pid); })) << pid << " still runs";
}
