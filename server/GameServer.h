#pragma once
// The game protocol, independent of the HTTP layer: one request body in, one
// reply body out. Every fault is answered with an ErrorCode envelope.
//
// Identity: Login finds or creates the player by its device id (uuid, stored
// only as a hash) and hands out a fresh random token. Every other request
// carries that token in an "Authorization: Bearer <token>" header; the player
// is found by it and the envelope's cc must be the checksum over that token and
// the content text.
//
// Endless scores: with a replay pool, a submission carries its run's log and
// the score is ranked only when the replay reaches it; the submission is
// answered from the replay thread, so no worker waits on a replay. Without
// one (the protocol's in-process tests) scores are ranked as sent.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "server/PlayerStore.h"
#include "server/Protocol.h"
#include "server/RateLimiter.h"
#include "server/RedisRanking.h"
#include "server/ReplayPool.h"

class GameServer {
public:
    // The largest request body of every command but a score submission, whose run log may
    // be longer: up to scoreBodyFor(the longest run replayed).
    static constexpr size_t kMaxBody = 64 * 1024;
    static constexpr int32_t kPageSize = 50;
    // A finger that moves on every frame, twice a frame on a fast touch screen, at positions
    // between pixels, packs to about 6.5 bytes a frame; this leaves room above that.
    static constexpr size_t kScoreBytesPerFrame = 10;
    static size_t scoreBodyFor(int64_t maxFrames) {
        return kMaxBody + static_cast<size_t>(maxFrames > 0 ? maxFrames : 0) * kScoreBytesPerFrame;
    }

    struct Options {
        std::string key;
        int32_t modulus = 1;
        double ratePerSecond = 0;             // per client address; 0 = no limit
        std::shared_ptr<ReplayPool> replays;  // null: scores are ranked as sent
        size_t maxScoreBody = kMaxBody;       // the body of a score submission at most
    };
    using Reply = std::function<void(std::string)>;

    // With `ranking`, leaderboards and the request limit come from Redis
    // while it answers, and from the store and this process otherwise.
    GameServer(PlayerStore& store, const Options& options, RedisRanking* ranking = nullptr);

    // `authorization` is the Authorization header (may be empty), `client`
    // the peer address the rate limit is kept for.
    std::string handle(const std::string& body, const std::string& authorization,
                       const std::string& client);
    // The same, answered through `done`: at once, or later from a replay thread.
    void handle(const std::string& body, const std::string& authorization,
                const std::string& client, Reply done);

    size_t maxScoreBody() const { return maxScoreBody_; }
    std::string overScoreBody() const {
        return "request body over " + std::to_string(maxScoreBody_ / 1024) + " KiB";
    }
    // Whether the Authorization header names a player's token (a long submission is read
    // on only for one).
    bool knowsToken(const std::string& authorization);

    // An ErrorCode envelope; `hpCode` is the HTTP status the fault stands for.
    static std::string fault(Protocol::Fault code, int32_t hpCode, const std::string& message);

private:
    std::string login(const Protocol::MsgData& msg);
    std::string rank(const Protocol::MsgData& msg, const PlayerStore::Player& player);
    void submitScore(const Protocol::MsgData& msg, const PlayerStore::Player& player, Reply done);
    std::string ranked(int32_t playerId, int32_t score);
    // The reply to a submission the store has taken, the ranking raised.
    std::string recorded(const PlayerStore::Best& best);
    static std::string refusal(const ReplayPool::Verdict& v, int32_t claimed);
    bool allow(const std::string& client);
    std::vector<PlayerStore::Entry> leaderboard(int32_t page);
    int32_t rankOf(int32_t playerId);

    PlayerStore& store_;
    std::string keyDigest_;
    int32_t modulus_;
    RateLimiter limiter_;
    RedisRanking* ranking_;
    std::shared_ptr<ReplayPool> replays_;
    size_t maxScoreBody_;
};
