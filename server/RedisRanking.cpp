#include "server/RedisRanking.h"

#include <hiredis/hiredis.h>
#include <openssl/evp.h>
#include <sys/socket.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstring>
#include <new>

#include "server/ServerLog.h"

namespace {

constexpr int kCallTimeoutMs = 500;  // a request never waits longer on Redis
constexpr int kRebuildTimeoutMs = 10000;
constexpr size_t kMaxDetached =
    64;  // replies nobody waits for, unread at most  // one pipelined batch of a rebuild
constexpr size_t kRebuildBatch = 1000;
// Scores kept aside during one rebuild; beyond that the ranking is rebuilt again.
constexpr size_t kMaxMissed = 100000;
constexpr const char* kReady = "glomer:ready";

// Raises a player's best: the score set with ZADD GT, and the player moved
// to the set of its new score, ordered there by when the score was reached.
// ARGV: player id, best, order.
constexpr const char* kRecord = R"lua(
local cur = redis.call('ZSCORE', 'glomer:board', ARGV[1])
if cur and tonumber(cur) >= tonumber(ARGV[2]) then return 0 end
redis.call('ZADD', 'glomer:board', 'GT', ARGV[2], ARGV[1])
if cur then redis.call('ZREM', 'glomer:tie:' .. cur, ARGV[1]) end
redis.call('ZADD', 'glomer:tie:' .. ARGV[2], ARGV[3], ARGV[1])
return 1
)lua";

// A page as id, score, id, score...: the scores from the board, and within
// each run of one score the players in the order they reached it. Nil when
// the ranking has not been built. ARGV: offset, count.
constexpr const char* kPage = R"lua(
if redis.call('EXISTS', 'glomer:ready') == 0 then return false end
local off, n = tonumber(ARGV[1]), tonumber(ARGV[2])
local rows = redis.call('ZREVRANGE', 'glomer:board', off, off + n - 1, 'WITHSCORES')
local out = {}
local i = 1
while i <= #rows do
  local s = rows[i + 1]
  local j = i
  while j <= #rows and rows[j + 1] == s do j = j + 2 end
  local above = redis.call('ZCOUNT', 'glomer:board', '(' .. s, '+inf')
  local first = off + (i - 1) / 2 - above
  local ids = redis.call('ZRANGE', 'glomer:tie:' .. s, first, first + (j - i) / 2 - 1)
  for _, id in ipairs(ids) do
    out[#out + 1] = id
    out[#out + 1] = s
  end
  i = j
end
return out
)lua";

// A player's place: those with a higher score, plus those who reached its
// score before it, plus one; 0 without a score, nil when not built. ARGV: id.
constexpr const char* kRank = R"lua(
if redis.call('EXISTS', 'glomer:ready') == 0 then return false end
local s = redis.call('ZSCORE', 'glomer:board', ARGV[1])
if not s then return 0 end
local above = redis.call('ZCOUNT', 'glomer:board', '(' .. s, '+inf')
local r = redis.call('ZRANK', 'glomer:tie:' .. s, ARGV[1])
return above + (r or 0) + 1
)lua";

// A token bucket per client, timed by the Redis clock so that every server
// process counts alike, kept as one number: the time at which the bucket
// would be empty were every token taken at once (a cell rate check, the same
// bucket as tokens and a refill time, in one plain key and without floating
// text to write). A request is let through when that time is at most
// `burst` ahead of now, and moves it one `interval` on. KEYS[1]: the bucket;
// ARGV: interval (us a token), burst ((capacity - 1) * interval, us), how
// long an idle bucket is kept (ms).
constexpr const char* kAllow = R"lua(
local t = redis.call('TIME')
local now = tonumber(t[1]) * 1000000 + tonumber(t[2])
local due = tonumber(redis.call('GET', KEYS[1])) or now
if due < now then due = now end
if due - now > tonumber(ARGV[2]) then return 0 end
redis.call('SET', KEYS[1], due + tonumber(ARGV[1]), 'PX', ARGV[3])
return 1
)lua";

std::string sha1Hex(const std::string& text) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    EVP_Digest(text.data(), text.size(), digest, &size, EVP_sha1(), nullptr);
    static const char* hex = "0123456789abcdef";
    std::string out;
    for (unsigned int i = 0; i < size; ++i) {
        out += hex[digest[i] >> 4];
        out += hex[digest[i] & 15];
    }
    return out;
}

struct Script {
    const char* text;
    std::string sha;
    explicit Script(const char* t) : text(t), sha(sha1Hex(t)) {}
};

const Script& script(const char* text) {
    static const Script record(kRecord), page(kPage), rank(kRank), allow(kAllow);
    if (text == kRecord) return record;
    if (text == kPage) return page;
    if (text == kRank) return rank;
    return allow;
}

// A reply, freed when it goes out of scope.
struct Reply {
    redisReply* r = nullptr;
    explicit Reply(void* p) : r(static_cast<redisReply*>(p)) {}
    ~Reply() {
        if (r) freeReplyObject(r);
    }
    Reply(const Reply&) = delete;
    Reply& operator=(const Reply&) = delete;
    bool error() const { return !r || r->type == REDIS_REPLY_ERROR; }
    std::string text() const { return r && r->str ? std::string(r->str, r->len) : std::string(); }
};

timeval millis(int ms) {
    timeval tv{};
    tv.tv_sec = ms / 1000;
    tv.tv_usec = (ms % 1000) * 1000;
    return tv;
}

void* commandArgv(redisContext* c, const std::vector<std::string>& args) {
    std::vector<const char*> argv;
    std::vector<size_t> lengths;
    for (const auto& a : args) {
        argv.push_back(a.data());
        lengths.push_back(a.size());
    }
    return redisCommandArgv(c, static_cast<int>(args.size()), argv.data(), lengths.data());
}

// The command as Redis reads it.
std::string commandText(const std::vector<std::string>& args) {
    std::vector<const char*> argv;
    std::vector<size_t> lengths;
    for (const auto& a : args) {
        argv.push_back(a.data());
        lengths.push_back(a.size());
    }
    char* raw = nullptr;
    const int n =
        redisFormatCommandArgv(&raw, static_cast<int>(args.size()), argv.data(), lengths.data());
    if (n < 0) throw std::bad_alloc();
    std::string out(raw, static_cast<size_t>(n));
    redisFreeCommand(raw);
    return out;
}

// Writes all of `data` to the blocking socket `fd` (its send timeout set);
// 0, or the error.
int sendAll(int fd, const std::string& data) {
    size_t at = 0;
    while (at < data.size()) {
        const ssize_t n = ::send(fd, data.data() + at, data.size() - at, MSG_NOSIGNAL);
        if (n < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        at += static_cast<size_t>(n);
    }
    return 0;
}

void appendArgv(redisContext* c, const std::vector<std::string>& args) {
    std::vector<const char*> argv;
    std::vector<size_t> lengths;
    for (const auto& a : args) {
        argv.push_back(a.data());
        lengths.push_back(a.size());
    }
    redisAppendCommandArgv(c, static_cast<int>(args.size()), argv.data(), lengths.data());
}

std::vector<std::string> evalArgs(const Script& s, bool byHash,
                                  const std::vector<std::string>& keys,
                                  const std::vector<std::string>& args) {
    std::vector<std::string> out = {byHash ? "EVALSHA" : "EVAL", byHash ? s.sha : s.text,
                                    std::to_string(keys.size())};
    out.insert(out.end(), keys.begin(), keys.end());
    out.insert(out.end(), args.begin(), args.end());
    return out;
}

std::string recordArg(int64_t v) {
    return std::to_string(v);
}

bool startsWith(std::string_view s, std::string_view p) {
    return s.substr(0, p.size()) == p;
}

}  // namespace

RedisRanking::RedisRanking(const std::string& url, PlayerStore& store) : store_(store) {
    std::string_view rest = url;
    if (startsWith(rest, "unix:")) {
        rest.remove_prefix(5);
        while (startsWith(rest, "//")) rest.remove_prefix(1);
        target_.socket = rest;
        if (target_.socket.empty()) throw PlayerStore::Error("--redis unix: needs a socket path");
        describe_ = "unix:" + target_.socket;
    } else if (startsWith(rest, "redis://")) {
        rest.remove_prefix(8);
        if (const auto at = rest.rfind('@'); at != std::string_view::npos) {
            std::string_view user = rest.substr(0, at);
            if (const auto colon = user.find(':'); colon != std::string_view::npos)
                target_.password = user.substr(colon + 1);
            rest.remove_prefix(at + 1);
        }
        if (const auto slash = rest.find('/'); slash != std::string_view::npos)
            rest = rest.substr(0, slash);
        const auto colon = rest.rfind(':');
        target_.host = rest.substr(0, colon);
        if (colon != std::string_view::npos) {
            const std::string_view port = rest.substr(colon + 1);
            const auto r = std::from_chars(port.data(), port.data() + port.size(), target_.port);
            if (r.ec != std::errc() || r.ptr != port.data() + port.size() || target_.port < 1 ||
                target_.port > 65535)
                throw PlayerStore::Error("bad port in --redis " + url);
        }
        if (target_.host.empty()) throw PlayerStore::Error("--redis needs a host: " + url);
        describe_ = "redis://" + target_.host + ":" + std::to_string(target_.port);
    } else {
        throw PlayerStore::Error("unknown Redis URL (expected redis://HOST:PORT or unix:PATH)");
    }
    // Ready before the first request when Redis is there; otherwise the
    // keeper keeps trying.
    if (rebuild()) {
        up_ = true;
    } else {
        ServerLog::error("Redis at " + describe_ +
                         " unavailable: ranks come from the database until it is back");
    }
    keeper_ = std::thread([this] { keep(); });
}

RedisRanking::~RedisRanking() {
    {
        std::lock_guard lock(keeperMutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    keeper_.join();
    for (Call* call : inFlight_) {
        if (call->detached) delete call;
    }
    if (link_) redisFree(link_);
}

redisContext* RedisRanking::connect(int timeoutMs) {
    redisContext* c =
        target_.socket.empty()
            ? redisConnectWithTimeout(target_.host.c_str(), target_.port, millis(timeoutMs))
            : redisConnectUnixWithTimeout(target_.socket.c_str(), millis(timeoutMs));
    if (!c) return nullptr;
    if (c->err || redisSetTimeout(c, millis(timeoutMs)) != REDIS_OK) {
        redisFree(c);
        return nullptr;
    }
    if (!target_.password.empty()) {
        const Reply auth(commandArgv(c, {"AUTH", target_.password}));
        if (auth.error()) {
            ServerLog::error("Redis refused the password: " + auth.text());
            redisFree(c);
            return nullptr;
        }
    }
    return c;
}

void RedisRanking::lost(const std::string& why) {
    if (up_.exchange(false)) {
        ServerLog::error("Redis at " + describe_ + " unavailable (" + why +
                         "): ranks come from the database until it is back");
        std::lock_guard lock(linkMutex_);
        breakLink();
    }
    wake_.notify_all();
}

// Every worker's calls share one connection. A call is written at once, or,
// while another caller's write is under way, together with the others that
// came meanwhile; so Redis, which serves every process on one thread, reads
// many calls per wake-up when they come together, and a lone call waits for
// nothing but its own reply. The replies come back in the order the calls
// were written: one waiting caller at a time reads them and hands them out.
void* RedisRanking::exchange(const std::vector<std::string>& args, bool detach) {
    if (!up_) return nullptr;
    const std::string command = commandText(args);
    Call waited;
    std::unique_lock lock(linkMutex_);
    if (!link_) {
        // Opened under the lock: the calls that come meanwhile wait for it.
        link_ = connect(kCallTimeoutMs);
        if (!link_) {
            lock.unlock();
            lost("cannot connect");
            return nullptr;
        }
    }
    if (linkBroken_) return nullptr;
    // Replies nobody waits for are read by those who wait; should too many
    // pile up unread, this call waits too, and so reads them.
    detach = detach && detached_ < kMaxDetached;
    Call* call = &waited;
    if (detach) {
        call = new Call;
        call->detached = true;
        ++detached_;
    }
    inFlight_.push_back(call);
    unsent_ += command;
    // A detached call may be answered and gone once the write lets go of the lock.
    std::string failure;
    if (!writing_) failure = writeOut(lock);
    if (!detach) {
        while (!waited.done) {
            if (reading_) {
                waited.woken.wait(lock);
            } else if (std::string f = readReplies(lock); !f.empty()) {
                failure = std::move(f);
            }
        }
        // Whoever waits first in line now reads next.
        if (!reading_) wakeNextReader();
    }
    if (failure.empty()) failure.swap(loss_);
    lock.unlock();
    if (!failure.empty()) lost(failure);
    return detach ? nullptr : waited.reply;
}

void RedisRanking::wakeNextReader() {
    for (Call* call : inFlight_) {
        if (!call->detached) {
            call->woken.notify_one();
            return;
        }
    }
}

// Writes what is unsent, including what other calls add while a write is
// under way. The failure, if this write found one.
std::string RedisRanking::writeOut(std::unique_lock<std::mutex>& lock) {
    writing_ = true;
    std::string failure;
    while (!unsent_.empty() && !linkBroken_) {
        std::string chunk;
        chunk.swap(unsent_);
        const int fd = link_->fd;
        lock.unlock();
        const int error = sendAll(fd, chunk);
        lock.lock();
        if (error != 0 && !linkBroken_) {
            failure = std::string("write failed: ") + std::strerror(error);
            breakLink();
        }
    }
    writing_ = false;
    closeLinkWhenIdle();
    return failure;
}

// Reads the replies that have come (waiting up to the call timeout for the
// first) and hands them to their calls. The failure, if this read found one.
std::string RedisRanking::readReplies(std::unique_lock<std::mutex>& lock) {
    reading_ = true;
    redisContext* c = link_;
    lock.unlock();
    std::string failure;
    std::vector<void*> replies;
    if (redisBufferRead(c) != REDIS_OK) {
        failure = c->errstr[0] ? c->errstr : "connection closed";
    } else {
        for (;;) {
            void* r = nullptr;
            if (redisReaderGetReply(c->reader, &r) != REDIS_OK) {
                failure = "unreadable reply";
                break;
            }
            if (!r) break;
            replies.push_back(r);
        }
    }
    lock.lock();
    reading_ = false;
    for (void* r : replies) {
        if (inFlight_.empty()) {
            // Its call was failed already, or Redis answered what nobody asked.
            freeReplyObject(r);
            if (!linkBroken_ && failure.empty()) failure = "a reply without a call";
            continue;
        }
        Call* call = inFlight_.front();
        inFlight_.pop_front();
        if (call->detached) {
            settle(r);
            delete call;
            --detached_;
            continue;
        }
        call->reply = r;
        call->done = true;
        call->woken.notify_one();
    }
    if (linkBroken_) {
        failure.clear();  // someone else's failure, or the ranking went down
    } else if (!failure.empty()) {
        breakLink();
    }
    closeLinkWhenIdle();
    return failure;
}

// Fails the calls waiting on the shared connection and wakes whoever is
// blocked on it; it is closed once nobody writes or reads on it.
void RedisRanking::breakLink() {
    if (!link_ || linkBroken_) return;
    linkBroken_ = true;
    ::shutdown(link_->fd, SHUT_RDWR);
    for (Call* call : inFlight_) {
        if (call->detached) {
            delete call;
            continue;
        }
        call->reply = nullptr;
        call->done = true;
        call->woken.notify_one();
    }
    inFlight_.clear();
    detached_ = 0;
    unsent_.clear();
    closeLinkWhenIdle();
}

// The reply of a detached call (a ranking update): an error is logged, and
// scripts Redis no longer has take the ranking down to be rebuilt, which
// loads them again and reads every score from the store.
void RedisRanking::settle(void* reply) {
    const Reply r(reply);
    if (!r.r || r.r->type != REDIS_REPLY_ERROR) return;
    if (r.text().substr(0, 8) == "NOSCRIPT") {
        loss_ = "the ranking's scripts are missing";
    } else {
        ServerLog::error("Redis ranking update failed: " + r.text());
    }
}

void RedisRanking::closeLinkWhenIdle() {
    if (!linkBroken_ || reading_ || writing_) return;
    redisFree(link_);
    link_ = nullptr;
    linkBroken_ = false;
}

// Runs a script by its hash, sending its text only when Redis does not have it.
void* RedisRanking::run(const char* text, const std::vector<std::string>& keys,
                        const std::vector<std::string>& args) {
    const Script& s = script(text);
    void* reply = exchange(evalArgs(s, true, keys, args));
    auto* r = static_cast<redisReply*>(reply);
    if (r && r->type == REDIS_REPLY_ERROR &&
        std::string_view(r->str, r->len).substr(0, 8) == "NOSCRIPT") {
        freeReplyObject(r);
        reply = exchange(evalArgs(s, false, keys, args));
    }
    return reply;
}

void RedisRanking::record(const PlayerStore::Best& best) {
    {
        // Checked under the lock the keeper holds when it turns the ranking
        // on, so that a score is either kept aside or sent, never neither.
        std::lock_guard lock(missedMutex_);
        if (!up_) {
            if (missed_.size() < kMaxMissed) {
                missed_.push_back(best);
            } else {
                missedOverflow_ = true;
            }
            return;
        }
    }
    // Sent without waiting for the reply: the store has the score, and the
    // calls that follow on this connection are answered after it. Should
    // Redis fail now, the rebuild that follows reads this score from the store.
    exchange(evalArgs(script(kRecord), true, {},
                      {recordArg(best.id), recordArg(best.best), recordArg(best.seq)}),
             true);
}

std::optional<std::vector<std::pair<int32_t, int64_t>>> RedisRanking::page(int32_t page,
                                                                           int32_t pageSize) {
    const int64_t offset = (static_cast<int64_t>(page) - 1) * pageSize;
    const Reply r(run(kPage, {}, {recordArg(offset), recordArg(pageSize)}));
    if (!r.r || r.r->type != REDIS_REPLY_ARRAY) {
        if (r.r && r.r->type == REDIS_REPLY_NIL) lost("the ranking is missing");
        if (r.r && r.r->type == REDIS_REPLY_ERROR)
            ServerLog::error("Redis ranking page failed: " + r.text());
        return std::nullopt;
    }
    std::vector<std::pair<int32_t, int64_t>> out;
    for (size_t i = 0; i + 1 < r.r->elements; i += 2) {
        const redisReply* id = r.r->element[i];
        const redisReply* score = r.r->element[i + 1];
        if (id->type != REDIS_REPLY_STRING || score->type != REDIS_REPLY_STRING)
            return std::nullopt;
        int32_t pid = 0;
        double value = 0;
        std::from_chars(id->str, id->str + id->len, pid);
        std::from_chars(score->str, score->str + score->len, value);
        out.emplace_back(pid, static_cast<int64_t>(std::llround(value)));
    }
    return out;
}

std::optional<int32_t> RedisRanking::rankOf(int32_t playerId) {
    const Reply r(run(kRank, {}, {recordArg(playerId)}));
    if (!r.r || r.r->type != REDIS_REPLY_INTEGER) {
        if (r.r && r.r->type == REDIS_REPLY_NIL) lost("the ranking is missing");
        return std::nullopt;
    }
    return static_cast<int32_t>(r.r->integer);
}

std::optional<bool> RedisRanking::allow(const std::string& client, double perSecond,
                                        double capacity) {
    std::vector<std::string> args;
    {
        std::lock_guard lock(bucketMutex_);
        if (bucket_.rate != perSecond || bucket_.capacity != capacity) {
            const double interval = 1e6 / perSecond;
            bucket_ = {perSecond, capacity, std::to_string(interval),
                       std::to_string((capacity - 1) * interval),
                       std::to_string(static_cast<int64_t>(
                           std::ceil(std::max(2.0, 2 * capacity / perSecond) * 1000)))};
        }
        args = {bucket_.interval, bucket_.burst, bucket_.keepMs};
    }
    const Reply r(run(kAllow, {"glomer:bucket:" + client}, args));
    if (!r.r || r.r->type != REDIS_REPLY_INTEGER) {
        if (r.error()) ServerLog::error("Redis request limit failed: " + r.text());
        return std::nullopt;
    }
    return r.r->integer == 1;
}

// Writes every best score of the store into the ranking (raising only, so a
// rebuild and live submissions, from any process, can run side by side),
// then marks the ranking built.
bool RedisRanking::rebuild() {
    redisContext* c = connect(kRebuildTimeoutMs);
    if (!c) return false;
    const auto start = std::chrono::steady_clock::now();
    size_t players = 0;
    bool ok = true;
    try {
        const Reply load(commandArgv(c, {"SCRIPT", "LOAD", script(kRecord).text}));
        if (load.error()) throw PlayerStore::Error("SCRIPT LOAD: " + load.text());
        store_.forEachBest(
            [&](const std::vector<PlayerStore::Best>& rows) {
                if (!ok) return;
                ok = raiseAll(c, rows);
                players += rows.size();
            },
            kRebuildBatch);
        if (ok) {
            const Reply ready(commandArgv(c, {"SET", kReady, "1"}));
            ok = !ready.error();
        }
    } catch (const std::exception& e) {
        ServerLog::error(std::string("Redis ranking rebuild failed: ") + e.what());
        ok = false;
    }
    redisFree(c);
    if (ok) {
        const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                            std::chrono::steady_clock::now() - start)
                            .count();
        ServerLog::info("Redis at " + describe_ + ": ranking rebuilt from the database (" +
                        std::to_string(players) + " players, " + std::to_string(ms) + " ms)");
    }
    return ok;
}

// Raises every one of `rows` in the ranking, pipelined; false when Redis fails.
bool RedisRanking::raiseAll(redisContext* c, const std::vector<PlayerStore::Best>& rows) {
    const Script& rec = script(kRecord);
    for (const auto& b : rows)
        appendArgv(c,
                   evalArgs(rec, true, {}, {recordArg(b.id), recordArg(b.best), recordArg(b.seq)}));
    bool ok = true;
    for (size_t i = 0; i < rows.size(); ++i) {
        void* p = nullptr;
        if (redisGetReply(c, &p) != REDIS_OK) return false;
        const Reply r(p);
        if (r.error()) {
            ServerLog::error("Redis ranking rebuild: " + r.text());
            ok = false;
        }
    }
    return ok;
}

// Raises what was submitted during the rebuild, then turns the ranking on.
// Submissions keep coming while that runs, so it goes in rounds, each under
// the lock that record() checks; the last round turns the ranking on first
// and sends what is left after it. Too many for the list: the rebuild runs
// once more instead. False when Redis fails meanwhile.
bool RedisRanking::replayMissed() {
    constexpr int kRounds = 8;
    for (int round = 1;; ++round) {
        std::vector<PlayerStore::Best> missed;
        bool overflow = false;
        bool last = false;
        {
            std::lock_guard lock(missedMutex_);
            missed.swap(missed_);
            overflow = missedOverflow_;
            missedOverflow_ = false;
            last = (missed.empty() && !overflow) || round == kRounds;
            if (last) up_ = true;
        }
        bool ok = true;
        if (overflow) {
            ok = rebuild();
        } else if (!missed.empty()) {
            redisContext* c = connect(kRebuildTimeoutMs);
            ok = c && raiseAll(c, missed);
            if (c) redisFree(c);
        }
        if (!ok) {
            if (last) lost("the scores submitted during the rebuild could not be raised");
            return false;
        }
        if (last) return true;
    }
}

// Reconnects and rebuilds while Redis is down; while it is up, checks now and
// then that it still has the ranking (a restarted Redis comes back empty).
void RedisRanking::keep() {
    std::unique_lock lock(keeperMutex_);
    while (!stopping_) {
        wake_.wait_for(lock, up_ ? std::chrono::seconds(1) : std::chrono::milliseconds(250));
        if (stopping_) break;
        lock.unlock();
        if (!up_) {
            {
                // What was submitted before the rebuild reads the store is in what it reads.
                std::lock_guard missedLock(missedMutex_);
                missed_.clear();
                missedOverflow_ = false;
            }
            if (rebuild() && replayMissed()) {
                ServerLog::info("Redis at " + describe_ + " is back; ranks come from it again");
            }
        } else if (redisContext* c = connect(kCallTimeoutMs)) {
            const Reply r(commandArgv(c, {"EXISTS", kReady}));
            const bool missing = r.r && r.r->type == REDIS_REPLY_INTEGER && r.r->integer == 0;
            const bool broken = !r.r;
            redisFree(c);
            if (missing) lost("the ranking is missing");
            if (broken) lost("no answer");
        } else {
            lost("cannot connect");
        }
        lock.lock();
    }
}
