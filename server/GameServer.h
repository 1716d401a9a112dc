#pragma once
// The game protocol, independent of the HTTP layer: one request body in, one
// reply body out. Every fault is answered with an ErrorCode envelope.
//
// Identity: Login finds or creates the player by its device id (uuid, stored
// only as a hash) and hands out a fresh random token. Every other request
// carries that token in an "Authorization: Bearer <token>" header; the player
// is found by it and the envelope's cc must be the checksum over that token and
// the content text.
#include <cstdint>
#include <string>

#include "server/PlayerStore.h"
#include "server/Protocol.h"
#include "server/RateLimiter.h"
#include "server/RedisRanking.h"

class GameServer {
public:
    static constexpr size_t kMaxBody = 64 * 1024;
    static constexpr int32_t kPageSize = 50;

    struct Options {
        std::string key;
        int32_t modulus = 1;
        double ratePerSecond = 0;  // per client address; 0 = no limit
    };

    // With `ranking`, leaderboards and the request limit come from Redis
    // while it answers, and from the store and this process otherwise.
    GameServer(PlayerStore& store, const Options& options, RedisRanking* ranking = nullptr);

    // `authorization` is the Authorization header (may be empty), `client`
    // the peer address the rate limit is kept for.
    std::string handle(const std::string& body, const std::string& authorization,
                       const std::string& client);

    // An ErrorCode envelope; `hpCode` is the HTTP status the fault stands for.
    static std::string fault(Protocol::Fault code, int32_t hpCode, const std::string& message);

private:
    std::string login(const Protocol::MsgData& msg);
    std::string rank(const Protocol::MsgData& msg, const PlayerStore::Player& player);
    std::string submitScore(const Protocol::MsgData& msg, const PlayerStore::Player& player);
    bool allow(const std::string& client);
    std::vector<PlayerStore::Entry> leaderboard(int32_t page);
    int32_t rankOf(int32_t playerId);

    PlayerStore& store_;
    std::string keyDigest_;
    int32_t modulus_;
    RateLimiter limiter_;
    RedisRanking* ranking_;
};
