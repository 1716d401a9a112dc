// Several glomer-server processes over one PostgreSQL: a token one issues is
// good at every other, and submissions racing for one player from two
// processes keep the maximum.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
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

}  // namespace
