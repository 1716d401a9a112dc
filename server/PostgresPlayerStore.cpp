#include "server/PostgresPlayerStore.h"

#include <libpq-fe.h>

#include <charconv>
#include <iterator>
#include <string_view>

#include "server/ServerLog.h"

namespace {

// Any number that tells this store's advisory lock apart from others.
constexpr int64_t kMigrationLock = 0x676c6f6d6572;  // "glomer"

// The schema, one step per version; the database records the steps it has
// had in schema_version and gets the missing ones at start, each in a
// transaction.
const char* const kMigrations[] = {
    // 1: players, their hashed device ids and tokens, best scores in the
    // order they were reached.
    "CREATE SEQUENCE players_best_seq;"
    "CREATE TABLE players("
    " id SERIAL PRIMARY KEY,"
    " device_hash BYTEA NOT NULL UNIQUE,"
    " name TEXT NOT NULL,"
    " head TEXT NOT NULL DEFAULT '',"
    " token_hash BYTEA UNIQUE,"
    " best INTEGER,"
    " best_seq BIGINT,"
    " created BIGINT NOT NULL);"
    "CREATE INDEX players_by_best ON players(best DESC, best_seq, id) WHERE best IS NOT NULL;",
    // 2: best scores in a narrow table of their own, one row per player. A
    // submission changes the indexed best, so each raise writes a new entry
    // into every index of the row's table: here two (the key and the order),
    // not the players' four, and a row of 16 bytes, not the whole player.
    "CREATE TABLE bests("
    " id INTEGER PRIMARY KEY,"
    " best INTEGER,"
    " best_seq BIGINT);"
    "INSERT INTO bests(id, best, best_seq) SELECT id, best, best_seq FROM players;"
    "DROP INDEX players_by_best;"
    "ALTER TABLE players DROP COLUMN best, DROP COLUMN best_seq;"
    "ALTER SEQUENCE players_best_seq RENAME TO bests_seq;"
    "CREATE INDEX bests_by_best ON bests(best DESC, best_seq, id) WHERE best IS NOT NULL;",
};

struct Statement {
    const char* name;
    const char* sql;
};

// Every player has a row in bests from its first login on (its best null
// until the first submission), so a submission is one plain update.
const Statement kStatements[] = {
    {"login",
     "WITH p AS (INSERT INTO players(device_hash, name, head, token_hash, created)"
     "  VALUES($1, $2, $3, $4, extract(epoch FROM now())::bigint)"
     "  ON CONFLICT (device_hash) DO UPDATE"
     "  SET name = EXCLUDED.name, head = EXCLUDED.head, token_hash = EXCLUDED.token_hash"
     "  RETURNING id),"
     " b AS (INSERT INTO bests(id) SELECT id FROM p ON CONFLICT (id) DO NOTHING)"
     " SELECT id FROM p"},
    {"find_token",
     "SELECT p.id, p.name, p.head, b.best FROM players p LEFT JOIN bests b ON b.id = p.id"
     " WHERE p.token_hash = $1"},
    // The one conditional update that keeps the maximum: a racing
    // submission for the same player waits for the row and is checked again
    // against the value that won. No row when the best was not raised; then
    // the best that stands is read (best_of, best_token).
    {"raise",
     "UPDATE bests SET best = $2, best_seq = nextval('bests_seq')"
     " WHERE id = $1 AND (best IS NULL OR best < $2) RETURNING id, best, best_seq"},
    // The same for the player holding a token.
    {"raise_token",
     "UPDATE bests b SET best = $2, best_seq = nextval('bests_seq') FROM players t"
     " WHERE t.token_hash = $1 AND b.id = t.id AND (b.best IS NULL OR b.best < $2)"
     " RETURNING b.id, b.best, b.best_seq"},
    {"best_token",
     "SELECT b.id, b.best, b.best_seq FROM players t JOIN bests b ON b.id = t.id"
     " WHERE t.token_hash = $1"},
    {"best_of", "SELECT id, best, best_seq FROM bests WHERE id = $1"},
    {"page",
     "SELECT p.id, p.name, p.head, b.best FROM bests b JOIN players p ON p.id = b.id"
     " WHERE b.best IS NOT NULL ORDER BY b.best DESC, b.best_seq, b.id LIMIT $1 OFFSET $2"},
    {"rank_of",
     "SELECT (SELECT COUNT(*) FROM bests o WHERE o.best IS NOT NULL AND"
     "  (o.best > p.best OR (o.best = p.best AND (o.best_seq, o.id) < (p.best_seq, p.id)))) + 1,"
     " p.best IS NOT NULL FROM bests p WHERE p.id = $1"},
    {"players",
     "SELECT p.id, p.name, p.head, b.best FROM players p LEFT JOIN bests b ON b.id = p.id"
     " WHERE p.id = ANY($1::int4[])"},
    {"bests",
     "SELECT id, best, best_seq FROM bests WHERE best IS NOT NULL AND id > $1"
     " ORDER BY id LIMIT $2"},
};

// A connection that broke mid-call; the call is tried again on a fresh one.
struct Broken : PlayerStore::Error {
    using Error::Error;
};

struct Param {
    std::string value;
    bool binary = false;
};

Param text(std::string v) {
    return {std::move(v), false};
}
Param bytes(std::string v) {
    return {std::move(v), true};
}
Param number(int64_t v) {
    return {std::to_string(v), false};
}

int64_t toInt(const char* s) {
    int64_t v = 0;
    std::from_chars(s, s + std::char_traits<char>::length(s), v);
    return v;
}

// A query result, cleared when it goes out of scope.
class Result {
public:
    explicit Result(PGresult* r) : r_(r) {}
    ~Result() { PQclear(r_); }
    Result(const Result&) = delete;
    Result& operator=(const Result&) = delete;
    Result(Result&& o) noexcept : r_(o.r_) { o.r_ = nullptr; }

    int rows() const { return PQntuples(r_); }
    bool isNull(int row, int col) const { return PQgetisnull(r_, row, col) != 0; }
    int64_t integer(int row, int col) const { return toInt(PQgetvalue(r_, row, col)); }
    std::string string(int row, int col) const {
        return std::string(PQgetvalue(r_, row, col),
                           static_cast<size_t>(PQgetlength(r_, row, col)));
    }

private:
    PGresult* r_;
};

void check(pg_conn* c, PGresult* r, const char* what) {
    const ExecStatusType s = PQresultStatus(r);
    if (s == PGRES_COMMAND_OK || s == PGRES_TUPLES_OK) return;
    std::string msg = std::string(what) + ": " + PQerrorMessage(c);
    while (!msg.empty() && (msg.back() == '\n' || msg.back() == ' ')) msg.pop_back();
    PQclear(r);
    if (PQstatus(c) != CONNECTION_OK) throw Broken(msg);
    throw PlayerStore::Error(msg);
}

void run(pg_conn* c, const char* sql) {
    PGresult* r = PQexec(c, sql);
    check(c, r, sql);
    PQclear(r);
}

Result call(pg_conn* c, const char* statement, const std::vector<Param>& params) {
    std::vector<const char*> values;
    std::vector<int> lengths;
    std::vector<int> formats;
    for (const Param& p : params) {
        values.push_back(p.value.c_str());
        lengths.push_back(static_cast<int>(p.value.size()));
        formats.push_back(p.binary ? 1 : 0);
    }
    PGresult* r = PQexecPrepared(c, statement, static_cast<int>(params.size()), values.data(),
                                 lengths.data(), formats.data(), 0);
    check(c, r, statement);
    return Result(r);
}

}  // namespace

// One pooled connection for the length of a call.
class PostgresPlayerStore::Lease {
public:
    explicit Lease(PostgresPlayerStore& s) : s_(s), c_(s.take()) {}
    ~Lease() { s_.give(c_, broken_); }
    Lease(const Lease&) = delete;
    Lease& operator=(const Lease&) = delete;
    pg_conn* get() const { return c_; }
    void broke() { broken_ = true; }

private:
    PostgresPlayerStore& s_;
    pg_conn* c_;
    bool broken_ = false;
};

PostgresPlayerStore::PostgresPlayerStore(const std::string& url, int connections)
    : url_(url), max_(connections < 1 ? 1 : connections) {
    pg_conn* c = connect(false);
    try {
        migrate(c);
        prepare(c);
    } catch (...) {
        PQfinish(c);
        throw;
    }
    std::lock_guard lock(mutex_);
    ++open_;
    idle_.push_back(c);
}

PostgresPlayerStore::~PostgresPlayerStore() {
    for (pg_conn* c : idle_) PQfinish(c);
}

pg_conn* PostgresPlayerStore::connect(bool prepared) {
    const char* keys[] = {"dbname", "connect_timeout", "application_name", nullptr};
    const char* values[] = {url_.c_str(), "5", "glomer-server", nullptr};
    pg_conn* c = PQconnectdbParams(keys, values, 1);
    if (!c || PQstatus(c) != CONNECTION_OK) {
        std::string msg = c ? PQerrorMessage(c) : "out of memory";
        while (!msg.empty() && msg.back() == '\n') msg.pop_back();
        PQfinish(c);
        throw Error("cannot connect to " + describe(url_) + ": " + msg);
    }
    try {
        run(c, "SET client_min_messages = warning");
        if (prepared) prepare(c);
    } catch (...) {
        PQfinish(c);
        throw;
    }
    return c;
}

void PostgresPlayerStore::prepare(pg_conn* c) {
    for (const Statement& s : kStatements) {
        PGresult* r = PQprepare(c, s.name, s.sql, 0, nullptr);
        check(c, r, s.name);
        PQclear(r);
    }
}

pg_conn* PostgresPlayerStore::take() {
    {
        std::unique_lock lock(mutex_);
        freed_.wait(lock, [this] { return !idle_.empty() || open_ < max_; });
        if (!idle_.empty()) {
            pg_conn* c = idle_.back();
            idle_.pop_back();
            return c;
        }
        ++open_;
    }
    try {
        return connect(true);
    } catch (...) {
        std::lock_guard lock(mutex_);
        --open_;
        freed_.notify_one();
        throw;
    }
}

void PostgresPlayerStore::give(pg_conn* c, bool broken) {
    std::lock_guard lock(mutex_);
    if (broken) {
        PQfinish(c);
        --open_;
    } else {
        idle_.push_back(c);
    }
    freed_.notify_one();
}

void PostgresPlayerStore::migrate(pg_conn* c) {
    run(c, ("SELECT pg_advisory_lock(" + std::to_string(kMigrationLock) + ")").c_str());
    try {
        run(c,
            "CREATE TABLE IF NOT EXISTS schema_version("
            " version INTEGER PRIMARY KEY, applied TIMESTAMPTZ NOT NULL DEFAULT now())");
        PGresult* r = PQexec(c, "SELECT COALESCE(MAX(version), 0) FROM schema_version");
        check(c, r, "read schema version");
        const int64_t have = toInt(PQgetvalue(r, 0, 0));
        PQclear(r);
        const int64_t known = static_cast<int64_t>(std::size(kMigrations));
        if (have > known) {
            throw Error("the player database has schema version " + std::to_string(have) +
                        ", newer than this server knows (" + std::to_string(known) + ")");
        }
        for (int64_t v = have + 1; v <= known; ++v) {
            run(c, "BEGIN");
            try {
                run(c, kMigrations[v - 1]);
                run(c, ("INSERT INTO schema_version(version) VALUES(" + std::to_string(v) + ")")
                           .c_str());
                run(c, "COMMIT");
            } catch (...) {
                PQclear(PQexec(c, "ROLLBACK"));
                throw;
            }
            ServerLog::info("database schema now at version " + std::to_string(v));
        }
        run(c, ("SELECT pg_advisory_unlock(" + std::to_string(kMigrationLock) + ")").c_str());
    } catch (...) {
        PQclear(PQexec(
            c, ("SELECT pg_advisory_unlock(" + std::to_string(kMigrationLock) + ")").c_str()));
        throw;
    }
}

template <class F>
auto PostgresPlayerStore::withConnection(F&& f) {
    for (int attempt = 0;; ++attempt) {
        Lease lease(*this);
        try {
            return f(lease.get());
        } catch (const Broken& e) {
            lease.broke();
            if (attempt > 0) throw Error(e.what());
            ServerLog::error(std::string("database connection lost (") + e.what() +
                             "); trying again");
        } catch (...) {
            if (PQstatus(lease.get()) != CONNECTION_OK) lease.broke();
            throw;
        }
    }
}

int32_t PostgresPlayerStore::login(const std::string& deviceHash, const std::string& name,
                                   const std::string& head, const std::string& tokenHash) {
    return withConnection([&](pg_conn* c) {
        const Result r =
            call(c, "login", {bytes(deviceHash), text(name), text(head), bytes(tokenHash)});
        if (r.rows() != 1) throw Error("login stored no player");
        return static_cast<int32_t>(r.integer(0, 0));
    });
}

std::optional<PlayerStore::Player> PostgresPlayerStore::findByToken(const std::string& tokenHash) {
    return withConnection([&](pg_conn* c) -> std::optional<Player> {
        const Result r = call(c, "find_token", {bytes(tokenHash)});
        if (r.rows() == 0) return std::nullopt;
        Player p;
        p.id = static_cast<int32_t>(r.integer(0, 0));
        p.name = r.string(0, 1);
        p.head = r.string(0, 2);
        if (!r.isNull(0, 3)) p.best = static_cast<int32_t>(r.integer(0, 3));
        return p;
    });
}

namespace {

// The best after a submission: the raised one, or else the one that stands
// (read by `standing` with `key`), at least the score since bests only go up;
// nothing when no player matched.
std::optional<PlayerStore::Best> raised(pg_conn* c, const Result& r, const char* standing,
                                        const Param& key) {
    const auto read = [](const Result& row) {
        return PlayerStore::Best{static_cast<int32_t>(row.integer(0, 0)),
                                 static_cast<int32_t>(row.integer(0, 1)), row.integer(0, 2)};
    };
    if (r.rows() == 1) return read(r);
    const Result now = call(c, standing, {key});
    if (now.rows() == 0) return std::nullopt;
    if (now.isNull(0, 1)) throw PlayerStore::Error("read best score: none after a submission");
    return read(now);
}

}  // namespace

PlayerStore::Best PostgresPlayerStore::submit(int32_t playerId, int32_t score) {
    return withConnection([&](pg_conn* c) {
        const auto b = raised(c, call(c, "raise", {number(playerId), number(score)}), "best_of",
                              number(playerId));
        if (!b) throw Error("submit score: no such player");
        return *b;
    });
}

std::optional<PlayerStore::Best> PostgresPlayerStore::submitByToken(const std::string& tokenHash,
                                                                    int32_t score) {
    return withConnection([&](pg_conn* c) {
        return raised(c, call(c, "raise_token", {bytes(tokenHash), number(score)}), "best_token",
                      bytes(tokenHash));
    });
}

std::vector<PlayerStore::Entry> PostgresPlayerStore::page(int32_t page, int32_t pageSize) {
    const int64_t offset = (static_cast<int64_t>(page) - 1) * pageSize;
    return withConnection([&](pg_conn* c) {
        const Result r = call(c, "page", {number(pageSize), number(offset)});
        std::vector<Entry> out;
        for (int i = 0; i < r.rows(); ++i) {
            Entry e;
            e.id = static_cast<int32_t>(r.integer(i, 0));
            e.name = r.string(i, 1);
            e.head = r.string(i, 2);
            e.value = r.integer(i, 3);
            e.rank = static_cast<int32_t>(offset + i + 1);
            out.push_back(std::move(e));
        }
        return out;
    });
}

int32_t PostgresPlayerStore::rankOf(int32_t playerId) {
    return withConnection([&](pg_conn* c) {
        const Result r = call(c, "rank_of", {number(playerId)});
        if (r.rows() == 0 || r.string(0, 1) != "t") return 0;
        return static_cast<int32_t>(r.integer(0, 0));
    });
}

std::vector<PlayerStore::Player> PostgresPlayerStore::players(const std::vector<int32_t>& ids) {
    if (ids.empty()) return {};
    std::string list = "{";
    for (size_t i = 0; i < ids.size(); ++i) {
        if (i) list += ',';
        list += std::to_string(ids[i]);
    }
    list += "}";
    return withConnection([&](pg_conn* c) {
        const Result r = call(c, "players", {text(list)});
        std::vector<Player> out;
        for (int i = 0; i < r.rows(); ++i) {
            Player p;
            p.id = static_cast<int32_t>(r.integer(i, 0));
            p.name = r.string(i, 1);
            p.head = r.string(i, 2);
            if (!r.isNull(i, 3)) p.best = static_cast<int32_t>(r.integer(i, 3));
            out.push_back(std::move(p));
        }
        return out;
    });
}

void PostgresPlayerStore::forEachBest(const std::function<void(const std::vector<Best>&)>& visit,
                                      size_t batch) {
    int64_t after = 0;
    for (;;) {
        const std::vector<Best> rows = withConnection([&](pg_conn* c) {
            const Result r = call(c, "bests", {number(after), number(static_cast<int64_t>(batch))});
            std::vector<Best> out;
            for (int i = 0; i < r.rows(); ++i) {
                out.push_back({static_cast<int32_t>(r.integer(i, 0)),
                               static_cast<int32_t>(r.integer(i, 1)), r.integer(i, 2)});
            }
            return out;
        });
        if (rows.empty()) return;
        after = rows.back().id;
        visit(rows);
    }
}
