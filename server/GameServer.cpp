/*
 * Turns a request body into a reply envelope: request limit, size checks and parsing come first,
 * then either login or the token and checksum checks that stand before the leaderboard and score
 * commands. An accepted score goes to the store and then raises the ranking; with a replay pool it
 * first waits for the pool's verdict, whose callback finishes the reply. Leaderboard pages, ranks
 * and the request limit ask the Redis ranking first and fall back to the store or the local
 * limiter when it gives no answer.
 */
#include "server/GameServer.h"

#include <openssl/rand.h>

#include <algorithm>
#include <climits>
#include <ctime>
#include <future>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <unordered_map>

#include "engine/core/DisplayName.h"
#include "server/Checksum.h"
#include "server/ServerLog.h"
#include "server/StageTimes.h"

using namespace Protocol;

namespace {

// Times `f` as `stage` when stage times are on.
template <class F>
auto timed(StageTimes::Stage stage, F&& f) {
    if (!StageTimes::enabled()) return f();
    const auto start = StageTimes::Clock::now();
    // The destructor adds the time after the return value of f is built. This covers an f that
    // returns nothing and one that throws, with a single return statement.
    struct Done {
        StageTimes::Stage stage;
        StageTimes::Clock::time_point start;
        ~Done() { StageTimes::add(stage, StageTimes::Clock::now() - start); }
    } done{stage, start};
    return f();
}

constexpr size_t kMaxUuidBytes = 128;
constexpr size_t kMaxHeadCharacters = 64;
constexpr size_t kTokenBytes = 16;  // 128 random bits

std::string envelope(int32_t cmd, std::string content) {
    MsgData m;
    m.cmd = cmd;
    m.content = std::move(content);
    return toText(m);
}

std::string newToken() {
    unsigned char raw[kTokenBytes];
    // A failure here must not yield a guessable token. The exception ends in the catch of handle,
    // so the login is answered with an internal error.
    if (RAND_bytes(raw, sizeof raw) != 1) throw std::runtime_error("no random bytes for a token");
    static const char* hex = "0123456789abcdef";
    std::string out;
    for (unsigned char b : raw) {
        // High half first: the byte 0x3f becomes "3f", and 16 bytes give 32 characters.
        out += hex[b >> 4];
        out += hex[b & 15];
    }
    return out;
}

// The token of "Bearer <token>" (scheme case-insensitive), or nothing.
std::optional<std::string_view> bearer(std::string_view header) {
    constexpr std::string_view scheme = "bearer ";
    // The header has to be longer than the 7 characters of the scheme, which also keeps header[i]
    // in range below.
    if (header.size() <= scheme.size()) return std::nullopt;
    for (size_t i = 0; i < scheme.size(); ++i) {
        const char c = header[i];
        if ((c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c) != scheme[i]) return std::nullopt;
    }
    // The result is a view into the caller's header, so that string must outlive it.
    std::string_view token = header.substr(scheme.size());
    while (!token.empty() && token.front() == ' ') token.remove_prefix(1);
    while (!token.empty() && token.back() == ' ') token.remove_suffix(1);
    if (token.empty()) return std::nullopt;
    return token;
}

}  // namespace

// The store and the ranking are borrowed and must outlive this object. The score limit is never
// below kMaxBody, so handle can test it first and then apply the smaller limit to the other
// commands.
GameServer::GameServer(PlayerStore& store, const Options& options, RedisRanking* ranking)
    : store_(store),
      keyDigest_(Checksum::digestText(options.key)),
      modulus_(options.modulus),
      limiter_(options.ratePerSecond),
      ranking_(ranking),
      replays_(options.replays),
      maxScoreBody_(std::max(options.maxScoreBody, kMaxBody)) {}

// A header without a token is turned down without a store lookup. Exceptions from the store reach
// the caller.
bool GameServer::knowsToken(const std::string& authorization) {
    const auto token = bearer(authorization);
    return token && store_.findByToken(PlayerStore::hashOf(*token)).has_value();
}

std::string GameServer::fault(Fault code, int32_t hpCode, const std::string& message) {
    SVErrorCode e;
    e.hpCode = hpCode;
    e.errCode = static_cast<int32_t>(code);
    e.errMsg = message;
    return envelope(ErrorCode, toText(e));
}

// Blocks until the reply is there, even when it comes from a replay thread; the promise can be
// captured by reference because get() waits for it.
std::string GameServer::handle(const std::string& body, const std::string& authorization,
                               const std::string& client) {
    std::promise<std::string> reply;
    auto answer = reply.get_future();
    handle(body, authorization, client, [&reply](std::string r) { reply.set_value(std::move(r)); });
    return answer.get();
}

void GameServer::handle(const std::string& body, const std::string& authorization,
                        const std::string& client, Reply done) {
    // The limit is checked before the body is looked at, so refused requests cost no parsing.
    if (!allow(client)) return done(fault(Fault::TooManyRequests, 429, "too many requests"));
    if (body.size() > maxScoreBody_) return done(fault(Fault::BodyTooLarge, 413, overScoreBody()));
    // Peeks at the command before the full parse, so a long body that opens with another command
    // is refused without being parsed.
    if (body.size() > kMaxBody && commandAhead(body) != SubmitScore)
        return done(fault(Fault::BodyTooLarge, 413, "request body over 64 KiB"));
    const std::optional<MsgData> msg = readMsgData(body);
    if (!msg) return done(fault(Fault::UnreadableEnvelope, 400, "unreadable message envelope"));
    // An envelope that names cmd twice is read by its last one.
    if (body.size() > kMaxBody && msg->cmd != SubmitScore)
        return done(fault(Fault::BodyTooLarge, 413, "request body over 64 KiB"));
    std::string reply;
    try {
        // Login is the one command that needs no token or checksum, as it is what hands the token
        // out.
        if (msg->cmd == Login) return done(login(*msg));
        if (msg->cmd != Rank && msg->cmd != SubmitScore) {
            return done(
                fault(Fault::UnknownCommand, 400, "unknown command " + std::to_string(msg->cmd)));
        }
        const auto token = bearer(authorization);
        if (!token) return done(fault(Fault::UnknownToken, 401, "missing login token"));
        // Only noted here, not answered yet: an unknown token is reported before a wrong checksum,
        // and that takes the store lookup below.
        const bool signedRight =
            Checksum::checksum(*token, msg->content, keyDigest_, modulus_) == msg->cc;
        // A score ranked as sent, signed right and readable: the player is
        // found by its token and its best raised in one trip to the store.
        // Anything else takes the path below, which tells the faults apart.
        if (msg->cmd == SubmitScore && signedRight && !replays_) {
            const auto req = readScoreRun(msg->content);
            if (req && req->content >= 0) {
                const auto best = timed(StageTimes::Store, [&] {
                    return store_.submitByToken(PlayerStore::hashOf(*token), req->content);
                });
                if (!best) return done(fault(Fault::UnknownToken, 401, "unknown login token"));
                return done(recorded(*best));
            }
        }
        const auto player = store_.findByToken(PlayerStore::hashOf(*token));
        if (!player) return done(fault(Fault::UnknownToken, 401, "unknown login token"));
        if (!signedRight) {
            // The log names the player by id; the token stays out of it.
            ServerLog::info("wrong checksum from player " + std::to_string(player->id));
            return done(fault(Fault::WrongChecksum, 403, "wrong checksum"));
        }
        // From here submitScore owns the reply and may call it after this function has returned.
        if (msg->cmd == SubmitScore) return submitScore(*msg, *player, std::move(done));
        reply = rank(*msg, *player);
    } catch (const std::exception& e) {
        ServerLog::error(std::string("request failed: ") + e.what());
        reply = fault(Fault::Internal, 500, "internal server error");
    }
    done(std::move(reply));
}

std::string GameServer::login(const MsgData& msg) {
    const auto req = readLogin(msg.content);
    if (!req || req->uuid.empty() || req->uuid.size() > kMaxUuidBytes) {
        return fault(Fault::BadPayload, 400, "unreadable login");
    }
    std::string name = DisplayName::clean(req->name);
    if (name.empty()) name = "Player";
    const std::string head = DisplayName::clean(req->headIcon, kMaxHeadCharacters);
    const std::string token = newToken();
    SVLoginRet ret;
    // The store receives only hashes of the device id and the token; the plain token leaves in the
    // reply alone.
    ret.playerId =
        store_.login(PlayerStore::hashOf(req->uuid), name, head, PlayerStore::hashOf(token));
    const std::time_t now = std::time(nullptr);
    // The protocol field has 32 bits, so a later clock stays at 2147483647 instead of wrapping to
    // a negative time.
    ret.timeStamp = now > INT32_MAX ? INT32_MAX : static_cast<int32_t>(now);
    ret.isActivaty = true;
    ret.token = token;
    return envelope(LoginRet, toText(ret));
}

std::string GameServer::rank(const MsgData& msg, const PlayerStore::Player& player) {
    const auto req = readRank(msg.content);
    if (!req) return fault(Fault::BadPayload, 400, "unreadable leaderboard query");
    SVRankRet ret;
    // Pages count from 1; a request for page 0 or -3 gets page 1, and the reply carries the
    // corrected number.
    ret.page = req->page < 1 ? 1 : req->page;
    ret.type = req->type;
    // Only the endless score (kind 0) has a leaderboard; other kinds are empty.
    if (req->type == 0) {
        for (auto& e : leaderboard(ret.page)) {
            SVRankData d;
            d.pid = e.id;
            d.rank = e.rank;
            d.name = std::move(e.name);
            d.head = std::move(e.head);
            d.value = e.value;
            ret.rankInfos.push_back(std::move(d));
        }
    }
    if (req->needSelfInfo) {
        ret.selfInfo.pid = player.id;
        ret.selfInfo.name = player.name;
        ret.selfInfo.head = player.head;
        ret.selfInfo.value = player.best.value_or(0);
        // Rank 0 stands for no rank, and other kinds skip the lookup.
        ret.selfInfo.rank = req->type == 0 ? rankOf(player.id) : 0;
    }
    return envelope(RankRet, toText(ret));
}

void GameServer::submitScore(const MsgData& msg, const PlayerStore::Player& player, Reply done) {
    const auto req = readScoreRun(msg.content);
    if (!req || req->content < 0) return done(fault(Fault::BadPayload, 400, "unreadable score"));
    if (!replays_) return done(ranked(player.id, req->content));
    // Refused before it takes a place in the replay queue.
    if (req->runLog.empty())
        return done(fault(Fault::ReplayRefused, 422, "the score comes without its run log"));
    // Copied out because msg and player are references that may be gone when the callback runs.
    const int32_t id = player.id;
    const int32_t claimed = req->content;
    // The callback and the queue-full path below share this one reply. Exactly one of them may
    // call it, which relies on the pool not running the callback when submit returns false.
    auto answer = std::make_shared<Reply>(std::move(done));
    // The callback keeps a bare this, so the server must live until the pool has finished its
    // pending replays.
    const bool queued =
        replays_->submit(req->runLog, [this, id, claimed, answer](const ReplayPool::Verdict& v) {
            std::string reply;
            try {
                // A finished replay is not enough: one that reaches 1200 for a claim of 1500 goes
                // to refusal, which names both numbers.
                if (v.kind == ReplayPool::Verdict::Kind::Confirmed && v.score == claimed) {
                    reply = ranked(id, claimed);
                } else {
                    ServerLog::info("score " + std::to_string(claimed) + " of player " +
                                    std::to_string(id) + " refused: " + v.error);
                    reply = refusal(v, claimed);
                }
            } catch (const std::exception& e) {
                // The catch in handle does not cover the replay thread, so exceptions are turned
                // into a reply here.
                ServerLog::error(std::string("request failed: ") + e.what());
                reply = fault(Fault::Internal, 500, "internal server error");
            }
            (*answer)(std::move(reply));
        });
    if (!queued) (*answer)(fault(Fault::ReplayBusy, 503, "too many replays waiting; try later"));
}

std::string GameServer::ranked(int32_t playerId, int32_t score) {
    return recorded(timed(StageTimes::Store, [&] { return store_.submit(playerId, score); }));
}

std::string GameServer::recorded(const PlayerStore::Best& best) {
    // Runs after the store has taken the score, so the ranking is raised from the best the store
    // returned.
    if (ranking_) timed(StageTimes::Ranking, [&] { ranking_->record(best); });
    SVCommonInt ret;
    // The reply holds the player's best from the store, which may be higher than the score just
    // sent.
    ret.content = best.best;
    return envelope(SubmitScoreRet, toText(ret));
}

std::string GameServer::refusal(const ReplayPool::Verdict& v, int32_t claimed) {
    using K = ReplayPool::Verdict::Kind;
    switch (v.kind) {
        // Reached only when the replayed score differs from the claim, since submitScore ranks a
        // match itself.
        case K::Confirmed:
            return fault(
                Fault::ReplayRefused, 422,
                "the run scores " + std::to_string(v.score) + ", not " + std::to_string(claimed));
        case K::Content:
            return fault(Fault::ContentMismatch, 409, v.error);
        case K::TooLong:
            return fault(Fault::ReplayTooLong, 413, v.error);
        case K::Budget:
            return fault(Fault::ReplayTimeout, 503, v.error);
        case K::Unreadable:
        case K::Mismatch:
            return fault(Fault::ReplayRefused, 422, v.error);
        // The client gets a general message; the pool's own error text goes to the log in
        // submitScore.
        case K::Failed:
            break;
    }
    return fault(Fault::Internal, 500, "the run could not be replayed");
}

bool GameServer::allow(const std::string& client) {
    // A rate of zero or less switches the limit off, for Redis as well.
    if (limiter_.rate() <= 0) return true;
    if (ranking_) {
        // An empty result means Redis gave no answer, and the local limiter decides. A refusal
        // from Redis is an answer and stands.
        if (const auto shared = ranking_->allow(client, limiter_.rate(), limiter_.capacity()))
            return *shared;
    }
    return limiter_.allow(client);
}

std::vector<PlayerStore::Entry> GameServer::leaderboard(int32_t page) {
    if (ranking_) {
        if (const auto ranked = ranking_->page(page, kPageSize)) {
            std::vector<int32_t> ids;
            for (const auto& [id, value] : *ranked) ids.push_back(id);
            // Redis supplies ids, values and order, the store names and heads. Looking players up
            // by id keeps the Redis order, whatever order the store returns them in.
            std::unordered_map<int32_t, PlayerStore::Player> known;
            for (auto& p : store_.players(ids)) known.emplace(p.id, std::move(p));
            // Computed in 64 bits because a client may ask for a huge page, and page times 50
            // would overflow 32 bits.
            const int64_t offset = (static_cast<int64_t>(page) - 1) * kPageSize;
            std::vector<PlayerStore::Entry> out;
            for (const auto& [id, value] : *ranked) {
                PlayerStore::Entry e;
                e.id = id;
                // out.size() counts the entries already placed: the third entry of page 2 gets 50
                // + 2 + 1 = 53.
                e.rank = static_cast<int32_t>(offset + static_cast<int64_t>(out.size()) + 1);
                e.value = value;
                // An id the store does not return keeps its place and rank, only without name and
                // head, so the ranks after it do not shift.
                if (const auto it = known.find(id); it != known.end()) {
                    e.name = it->second.name;
                    e.head = it->second.head;
                }
                out.push_back(std::move(e));
            }
            return out;
        }
    }
    return store_.page(page, kPageSize);
}

int32_t GameServer::rankOf(int32_t playerId) {
    if (ranking_) {
        // Asks the same source first as leaderboard does, so a player's own rank normally agrees
        // with the page shown.
        if (const auto rank = ranking_->rankOf(playerId)) return *rank;
    }
    return store_.rankOf(playerId);
}
