#pragma once
// The live ranking in Redis, shared by every server process, and the request
// limit that holds across them.
//
// The store stays the truth: a best score is written there first and then
// raised in Redis, without waiting for Redis's answer (later calls of this
// process are answered after it). The ranking is one sorted set of best scores (raised with
// ZADD GT) and, per score, a sorted set of the players holding it by when
// they reached it, so that equal scores rank as the store ranks them. A
// Redis that has no ranking (new, restarted, or the key missing) gets it
// rebuilt from the store; while Redis is unreachable every call answers
// "unknown" at once and the caller asks the store, slower but complete.
// A keeper thread reconnects, rebuilds, and notices a Redis that lost the
// ranking between requests. A score raised while the ranking is down or
// being rebuilt is kept aside and raised in Redis once the rebuild is done,
// since the rebuild may have read that player before the score was stored.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "server/PlayerStore.h"

struct redisContext;

class RedisRanking {
public:
    // `url`: "redis://[:PASSWORD@]HOST[:PORT]" or "unix:PATH". Throws
    // PlayerStore::Error on a malformed URL; an unreachable Redis is not an
    // error (the ranking comes from the store until it is back).
    RedisRanking(const std::string& url, PlayerStore& store);
    ~RedisRanking();
    RedisRanking(const RedisRanking&) = delete;
    RedisRanking& operator=(const RedisRanking&) = delete;

    // Raises the player's score in the ranking (the store has it already);
    // returns once the update is sent.
    void record(const PlayerStore::Best& best);

    // (player id, score) of 1-based `page`, best first; nothing when Redis
    // cannot answer.
    std::optional<std::vector<std::pair<int32_t, int64_t>>> page(int32_t page, int32_t pageSize);

    // The player's place from 1, 0 without a score; nothing when Redis cannot answer.
    std::optional<int32_t> rankOf(int32_t playerId);

    // A token bucket per client in Redis (`perSecond`, holding `capacity`);
    // nothing when Redis cannot answer.
    std::optional<bool> allow(const std::string& client, double perSecond, double capacity);

    // Whether calls are answered from Redis now (tests and the log).
    bool available() const { return up_.load(); }

private:
    struct Target {
        std::string host;
        int port = 6379;
        std::string socket;
        std::string password;
    };

    // A call on the shared connection and its reply. Nobody waits for a
    // detached call: its reply is checked and dropped by whoever reads it.
    struct Call {
        void* reply = nullptr;
        bool done = false;
        bool detached = false;
        std::condition_variable woken;
    };

    redisContext* connect(int timeoutMs);
    void* exchange(const std::vector<std::string>& args, bool detach = false);
    void wakeNextReader();
    std::string writeOut(std::unique_lock<std::mutex>& lock);
    std::string readReplies(std::unique_lock<std::mutex>& lock);
    void breakLink();
    void settle(void* reply);
    void closeLinkWhenIdle();
    // Runs one of the scripts (by its text) with `keys` and `args`.
    void* run(const char* script, const std::vector<std::string>& keys,
              const std::vector<std::string>& args);
    void lost(const std::string& why);
    bool rebuild();
    bool raiseAll(redisContext* c, const std::vector<PlayerStore::Best>& rows);
    bool replayMissed();
    void keep();

    // The request limit's arguments as Redis reads them, made once per rate.
    struct Bucket {
        double rate = 0;
        double capacity = 0;
        std::string interval;
        std::string burst;
        std::string keepMs;
    };

    Target target_;
    std::string describe_;
    PlayerStore& store_;
    std::atomic<bool> up_{false};
    // The connection every worker's calls share. Calls are written as they
    // come, several in one write when they come together, and their replies
    // read in the same order by one of the callers at a time, who hands out
    // the others'. It is dropped when the ranking goes down, since Redis may
    // have restarted behind it. All of it under linkMutex_.
    std::mutex linkMutex_;
    redisContext* link_ = nullptr;
    bool linkBroken_ = false;     // failed; closed once nobody writes or reads on it
    std::deque<Call*> inFlight_;  // written or about to be, in the order of their replies
    std::string unsent_;          // commands not yet written
    bool writing_ = false;
    bool reading_ = false;
    size_t detached_ = 0;  // detached calls in flight
    std::string loss_;     // why the ranking is down, as a detached call's reply showed
    // Scores raised while the ranking was not up, since the last rebuild began.
    std::mutex missedMutex_;
    std::vector<PlayerStore::Best> missed_;
    bool missedOverflow_ = false;
    std::mutex bucketMutex_;
    Bucket bucket_;
    std::atomic<bool> stopping_{false};
    std::mutex keeperMutex_;
    std::condition_variable wake_;
    std::thread keeper_;
};
