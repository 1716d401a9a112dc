// The Redis ranking on its own, over a store whose reads the test can hold:
// a score stored while the ranking is rebuilt reaches Redis even when the
// rebuild has already read that player.
#include "server/RedisRanking.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <condition_variable>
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
        visit(bests_);
        std::unique_lock lock(mutex_);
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

TEST(RedisRanking, AScoreStoredDuringTheRebuildIsNotLostToIt) {
    if (const std::string why = RedisServer::missing(); !why.empty()) GTEST_SKIP() << why;
    signal(SIGPIPE, SIG_IGN);  // as the server has it: a dead Redis fails a call, not the process
    TempDir dir;
    RedisServer redis(dir.path());
    HeldStore store({{1, 10, 1}, {2, 20, 2}});
    RedisRanking ranking(redis.url(), store);
    ASSERT_TRUE(ranking.available());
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
    const auto deadline = std::chrono::steady_clock::now() + 60s;
    while (!ranking.available() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(10ms);
    ASSERT_TRUE(ranking.available());

    EXPECT_EQ(ranking.rankOf(1), 1);
    const auto page = ranking.page(1, 10);
    ASSERT_TRUE(page);
    const std::vector<std::pair<int32_t, int64_t>> expected = {{1, 50}, {2, 20}};
    EXPECT_EQ(*page, expected);
}

}  // namespace
