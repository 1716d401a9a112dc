// The Redis ranking on its own, over a store whose reads the test can hold:
// a score stored while the ranking is rebuilt reaches Redis even when the
// rebuild has already read that player, and calls from many threads at once
// on the one shared connection each get their own reply, and all of them an
// answer when Redis dies under them.
#include "server/RedisRanking.h"

#include <gtest/gtest.h>
#include <hiredis/hiredis.h>
#include <signal.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

#include "support/Backends.h"
#include "support/ServerProcess.h"

namespace {

using namespace std::chrono_literals;

// Best scores only; a read can be held after it has handed out its rows.
class HeldStore : public PlayerStore {
public:
    explicit HeldStore(std::vector<Best> bests) : bests_(std::move(bests)) {}

    void setBests(std::vector<Best> bests) {
        std::lock_guard lock(mutex_);
        bests_ = std::move(bests);
    }

    void holdNextRead() {
        std::lock_guard lock(mutex_);
        hold_ = true;
    }
    bool waitUntilHeld(std::chrono::seconds limit) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, limit, [this] { return held_; });
    }
    void release() {
        std::lock_guard lock(mutex_);
        hold_ = held_ = false;
        changed_.notify_all();
    }

    void forEachBest(const std::function<void(const std::vector<Best>&)>& visit, size_t) override {
        std::unique_lock lock(mutex_);
        const std::vector<Best> rows = bests_;
        lock.unlock();
        visit(rows);
        lock.lock();
        if (!hold_) return;
        held_ = true;
        changed_.notify_all();
        changed_.wait(lock, [this] { return !hold_; });
    }

    int32_t login(const std::string&, const std::string&, const std::string&,
                  const std::string&) override {
        return 0;
    }
    std::optional<Player> findByToken(const std::string&) override { return std::nullopt; }
    Best submit(int32_t, int32_t) override { return {}; }
    std::vector<Entry> page(int32_t, int32_t) override { return {}; }
    int32_t rankOf(int32_t) override { return 0; }
    std::vector<Player> players(const std::vector<int32_t>&) override { return {}; }

private:
    std::vector<Best> bests_;
    std::mutex mutex_;
    std::condition_variable changed_;
    bool hold_ = false;
    bool held_ = false;
};

// The ranking rebuilds itself when it is made; on a loaded machine that
// first rebuild can time out, and the keeper then brings it up a little later.
bool comesUp(const RedisRanking& ranking, std::chrono::seconds limit = 60s) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!ranking.available() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(10ms);
    return ranking.available();
}

TEST(RedisRanking, AScoreStoredDuringTheRebuildIsNotLostToIt) {
    if (const std::string why = RedisServer::missing(); !why.empty()) GTEST_SKIP() << why;
    signal(SIGPIPE, SIG_IGN);  // as the server has it: a dead Redis fails a call, not the process
    TempDir dir;
    RedisServer redis(dir.path());
    HeldStore store({{1, 10, 1}, {2, 20, 2}});
    RedisRanking ranking(redis.url(), store);
    ASSERT_TRUE(comesUp(ranking));
    ASSERT_EQ(ranking.rankOf(1), 2);

    redis.kill9();
    EXPECT_FALSE(ranking.rankOf(1));  // noticed on use
    EXPECT_FALSE(ranking.available());

    // Back empty: the keeper's rebuild has read the store (player 1 at 10)
    // when player 1's new best is stored and recorded.
    store.holdNextRead();
    redis.start();
    ASSERT_TRUE(store.waitUntilHeld(60s));
    ranking.record({1, 50, 3});
    store.release();
    ASSERT_TRUE(comesUp(ranking));

    EXPECT_EQ(ranking.rankOf(1), 1);
    const auto page = ranking.page(1, 10);
    ASSERT_TRUE(page);
    const std::vector<std::pair<int32_t, int64_t>> expected = {{1, 50}, {2, 20}};
    EXPECT_EQ(*page, expected);
}

TEST(RedisRanking, AnUpdateRedisCannotRunForLackOfItsScriptHasTheRankingRebuilt) {
    if (const std::string why = RedisServer::missing(); !why.empty()) GTEST_SKIP() << why;
    TempDir dir;
    RedisServer redis(dir.path());
    HeldStore store({{1, 10, 1}, {2, 20, 2}});
    RedisRanking ranking(redis.url(), store);
    ASSERT_TRUE(comesUp(ranking));

    // Redis forgets the scripts; player 1's new best is stored, and its
    // update, which nobody waits for, fails.
    redisContext* c = redisConnectUnix(redis.socket().c_str());
    ASSERT_TRUE(c && !c->err);
    freeReplyObject(redisCommand(c, "SCRIPT FLUSH"));
    redisFree(c);
    store.setBests({{1, 50, 3}, {2, 20, 2}});
    ranking.record({1, 50, 3});
    ranking.rankOf(2);  // reads that failure
    const auto deadline = std::chrono::steady_clock::now() + 60s;
    while (ranking.rankOf(1) != 1 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(10ms);
    EXPECT_EQ(ranking.rankOf(1), 1);
    EXPECT_EQ(ranking.rankOf(2), 2);
}

TEST(RedisRanking, TheRequestLimitLetsABucketfulThroughAndRefillsAtItsRate) {
    if (const std::string why = RedisServer::missing(); !why.empty()) GTEST_SKIP() << why;
    TempDir dir;
    RedisServer redis(dir.path());
    HeldStore store({});
    RedisRanking ranking(redis.url(), store);
    ASSERT_TRUE(comesUp(ranking));

    // 20 a second, 3 at once: a full bucket, then empty; 200 ms refill more
    // than it holds, so it is full again, not fuller; each client has its own.
    const auto burst = [&](const std::string& client) {
        int allowed = 0;
        for (int i = 0; i < 5; ++i) {
            const auto a = ranking.allow(client, 20, 3);
            if (!a) return -1;
            allowed += *a ? 1 : 0;
        }
        return allowed;
    };
    EXPECT_EQ(burst("a"), 3);
    EXPECT_EQ(burst("b"), 3);
    std::this_thread::sleep_for(200ms);
    EXPECT_EQ(burst("a"), 3);
}

TEST(RedisRanking, ConcurrentCallsEachGetTheirOwnReplyAndAllAnAnswerWhenRedisDies) {
    if (const std::string why = RedisServer::missing(); !why.empty()) GTEST_SKIP() << why;
    signal(SIGPIPE, SIG_IGN);
    TempDir dir;
    RedisServer redis(dir.path());
    // Player i has 10 * i, so of 200 players player i ranks 201 - i.
    constexpr int kPlayers = 200;
    std::vector<PlayerStore::Best> bests;
    for (int i = 1; i <= kPlayers; ++i) bests.push_back({i, 10 * i, i});
    HeldStore store(bests);
    RedisRanking ranking(redis.url(), store);
    ASSERT_TRUE(comesUp(ranking));

    // Ranks, pages and the request limit mixed, so that replies of every
    // shape interleave on the connection.
    std::atomic<int> wrong{0}, unanswered{0};
    std::atomic<bool> stop{false};
    const auto work = [&](int t, int calls) {
        for (int i = 0; i < calls && !stop; ++i) {
            const int32_t id = 1 + (t * 37 + i * 11) % kPlayers;
            if (i % 7 == 0) {
                const auto p = ranking.page(1 + id % 4, 10);
                const int64_t top = 10 * (kPlayers - (id % 4) * 10);
                if (!p) {
                    ++unanswered;
                } else if (p->size() != 10 || p->front().second != top) {
                    ++wrong;
                }
            } else if (i % 5 == 0) {
                const auto a = ranking.allow("client-" + std::to_string(t), 1e9, 1e9);
                if (!a) {
                    ++unanswered;
                } else if (!*a) {
                    ++wrong;
                }
            } else if (const auto r = ranking.rankOf(id); !r) {
                ++unanswered;
            } else if (*r != kPlayers + 1 - id) {
                ++wrong;
            }
        }
    };
    const auto runThreads = [&](int calls) {
        std::vector<std::thread> threads;
        for (int t = 0; t < 16; ++t) threads.emplace_back(work, t, calls);
        return threads;
    };
    for (auto& t : runThreads(400)) t.join();
    EXPECT_EQ(wrong.load(), 0);
    EXPECT_EQ(unanswered.load(), 0);

    // Killed under load: the calls on the broken connection notice, and every
    // call returns (nothing hangs on it), none with a wrong answer.
    auto threads = runThreads(INT32_MAX);
    std::this_thread::sleep_for(20ms);
    redis.kill9();
    const auto noticed = std::chrono::steady_clock::now() + 60s;
    while (ranking.available() && std::chrono::steady_clock::now() < noticed)
        std::this_thread::sleep_for(1ms);
    EXPECT_FALSE(ranking.available());
    stop = true;
    for (auto& t : threads) t.join();
    EXPECT_EQ(wrong.load(), 0);

    // Back: the first call after the rebuild is answered on a fresh connection.
    redis.start();
    ASSERT_TRUE(comesUp(ranking));
    EXPECT_EQ(ranking.rankOf(kPlayers), 1);
}

}  // namespace
