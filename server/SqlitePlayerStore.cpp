/*
 * Keeps players, their login token hashes and best scores in one SQLite file. The constructor
 * closes the file to other users, opens it, brings the schema up to date and only then prepares
 * the statements that the public methods reuse. Those methods share one connection, so each holds
 * mutex_ while it touches a statement, and Use resets the statement before the lock is released.
 * login and submit write inside a Transaction, which rolls back if anything throws before
 * commit(). Failures surface as Error carrying SQLite's message.
 */
#include "server/SqlitePlayerStore.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <iterator>

namespace {

// Resets a statement when it goes out of scope, whatever happened.
struct Use {
    sqlite3_stmt* s;
    explicit Use(sqlite3_stmt* st) : s(st) {}
    ~Use() {
        // A statement left mid-read would keep its read transaction open and refuse new bindings
        // on the next call. The code returned here only repeats the last step's failure, which the
        // callers check themselves.
        sqlite3_reset(s);
        sqlite3_clear_bindings(s);
    }
};

void bindText(sqlite3_stmt* s, int i, const std::string& v) {
    // The length is passed, so the text needs no terminator. An empty string still has a non-null
    // data(), so it is stored as '' and not as NULL, which the NOT NULL columns would reject.
    sqlite3_bind_text(s, i, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
}

std::string columnText(sqlite3_stmt* s, int i) {
    // The text is fetched before its byte count, so that the count refers to the UTF-8 form. A
    // NULL column comes back as an empty string.
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(s, i));
    return p ? std::string(p, static_cast<size_t>(sqlite3_column_bytes(s, i))) : std::string();
}

// best and best_seq stay NULL until the first score and are then set together. token_hash may be
// NULL in several rows, since SQLite's UNIQUE treats NULLs as distinct. Both schema steps use this
// text.
constexpr const char* kCreatePlayers =
    "CREATE TABLE IF NOT EXISTS players("
    " id INTEGER PRIMARY KEY,"
    " device_hash BLOB NOT NULL UNIQUE,"
    " name TEXT NOT NULL,"
    " head TEXT NOT NULL DEFAULT '',"
    " token_hash BLOB UNIQUE,"
    " best INTEGER,"
    " best_seq INTEGER,"
    " created INTEGER NOT NULL)";

// hash_of(text) in SQL, for moving stored device ids to their hashes.
void sqlHashOf(sqlite3_context* ctx, int, sqlite3_value** argv) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(argv[0]));
    const std::string digest = PlayerStore::hashOf(
        text ? std::string_view(text, static_cast<size_t>(sqlite3_value_bytes(argv[0])))
             : std::string_view());
    // The digest is a local, so SQLite has to take its own copy before the function returns.
    sqlite3_result_blob(ctx, digest.data(), static_cast<int>(digest.size()), SQLITE_TRANSIENT);
}

// The database and its companion files are the owner's alone; files left
// readable by an earlier version are closed to others too.
void restrictFile(const std::string& path) {
    // Creating the file here with mode 0600 means SQLite finds it already private, whatever the
    // umask would have allowed.
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) {
        if (errno == ENOENT) return;
        throw SqlitePlayerStore::Error("cannot open " + path + ": " + std::strerror(errno));
    }
    struct stat st {};
    // Mode 0644 & 077 leaves 044, so the file is changed to 0600; a file with no group or other
    // bits is left alone.
    const bool ok = fstat(fd, &st) == 0 && ((st.st_mode & 077) == 0 || fchmod(fd, 0600) == 0);
    // close() may overwrite errno, so the reason is saved first.
    const int err = errno;
    ::close(fd);
    if (!ok) throw SqlitePlayerStore::Error("cannot restrict " + path + ": " + std::strerror(err));
}

// Same order and condition as the query in page_, so a page can be read along the index without
// sorting. Players without a score take no room in it.
constexpr const char* kIndexByBest =
    "CREATE INDEX IF NOT EXISTS players_by_best ON players(best DESC, best_seq, id) WHERE "
    "best IS NOT NULL";

}  // namespace

// BEGIN IMMEDIATE on construction, ROLLBACK unless commit() was called.
class SqlitePlayerStore::Transaction {
public:
    // IMMEDIATE takes the write lock at once. A wait for another writer then happens here, under
    // the busy timeout, and not halfway through when a read has to turn into a write.
    explicit Transaction(SqlitePlayerStore& s) : s_(s) { s_.exec("BEGIN IMMEDIATE"); }
    ~Transaction() {
        // Calls SQLite directly because exec() throws on failure, and a destructor may run while
        // another exception is already on its way.
        if (!done_) sqlite3_exec(s_.db_, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    void commit() {
        // If COMMIT throws, done_ is still false and the destructor rolls back.
        s_.exec("COMMIT");
        done_ = true;
    }

private:
    SqlitePlayerStore& s_;
    bool done_ = false;
};

// The destructor does not run for an object whose constructor throws, so each failure after the
// open has to close the connection here.
SqlitePlayerStore::SqlitePlayerStore(const std::string& dataDir) {
    std::error_code ec;
    // A folder made here is the owner's alone; one that exists is left as it is.
    if (std::filesystem::create_directories(dataDir, ec) && !ec) {
        std::filesystem::permissions(dataDir, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::replace, ec);
    }
    if (ec) throw Error("cannot create data folder " + dataDir + ": " + ec.message());
    const std::string path = (std::filesystem::path(dataDir) / "players.db").string();
    // Has to come before sqlite3_open_v2: closing any descriptor of a file drops the POSIX locks
    // the process holds on it, including those SQLite would have taken.
    restrictFile(path);
    for (const char* companion : {"-wal", "-shm"}) {
        // restrictFile creates what it opens, so companions are passed to it only if they exist.
        if (std::filesystem::exists(path + companion, ec)) restrictFile(path + companion);
    }
    // NOMUTEX turns off SQLite's own locking of the connection. Any new method that uses db_ or a
    // statement must therefore hold mutex_.
    if (sqlite3_open_v2(path.c_str(), &db_,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                        nullptr) != SQLITE_OK) {
        // A failed open usually still yields a handle, which holds the message and must be closed;
        // it is null only when memory ran out.
        const std::string msg = db_ ? sqlite3_errmsg(db_) : "out of memory";
        sqlite3_close(db_);
        db_ = nullptr;
        throw Error("cannot open " + path + ": " + msg);
    }
    // A lock held by another connection is waited for up to two seconds before a call fails as
    // busy.
    sqlite3_busy_timeout(db_, 2000);
    try {
        // The journal mode cannot change inside a transaction, so this runs before migrate() opens
        // one.
        exec("PRAGMA journal_mode=WAL");
        // WAL with NORMAL sync survives a killed process; only a power loss can
        // take the last commits.
        exec("PRAGMA synchronous=NORMAL");
        // The statements below name columns such as device_hash, so they can only be prepared once
        // the schema is current.
        migrate();
        // Continues the sequence after a restart: with a highest best_seq of 41 the next raise
        // gets 42, and an empty table gives 1.
        sqlite3_stmt* seq = prepare("SELECT COALESCE(MAX(best_seq), 0) + 1 FROM players");
        if (sqlite3_step(seq) == SQLITE_ROW) nextSeq_ = sqlite3_column_int64(seq, 0);
        sqlite3_finalize(seq);

        findUuid_ = prepare("SELECT id FROM players WHERE device_hash = ?1");
        insert_ = prepare(
            "INSERT INTO players(device_hash, name, head, token_hash, created) VALUES(?1, ?2, ?3, "
            "?4, "
            "?5)");
        update_ = prepare("UPDATE players SET name = ?2, head = ?3, token_hash = ?4 WHERE id = ?1");
        findToken_ = prepare("SELECT id, name, head, best FROM players WHERE token_hash = ?1");
        // Only a strictly higher score matches. Repeating the same best keeps the old best_seq,
        // and with it the place among equals.
        raise_ = prepare(
            "UPDATE players SET best = ?2, best_seq = ?3 WHERE id = ?1 AND (best IS NULL OR best < "
            "?2)");
        bestOf_ = prepare("SELECT best, best_seq FROM players WHERE id = ?1");
        page_ = prepare(
            "SELECT id, name, head, best FROM players WHERE best IS NOT NULL"
            " ORDER BY best DESC, best_seq, id LIMIT ?1 OFFSET ?2");
        // Counts the players ahead, plus one, with the same tie order as page_. For bests 90 (seq
        // 2), 90 (seq 5) and 70, the second player has one ahead and gets rank 2. The two queries
        // must change together, or ranks and pages disagree.
        rankOf_ = prepare(
            "SELECT (SELECT COUNT(*) FROM players o WHERE o.best IS NOT NULL AND"
            "  (o.best > p.best OR (o.best = p.best AND (o.best_seq < p.best_seq OR"
            "   (o.best_seq = p.best_seq AND o.id < p.id))))) + 1, p.best IS NOT NULL"
            " FROM players p WHERE p.id = ?1");
        playerById_ = prepare("SELECT id, name, head, best FROM players WHERE id = ?1");
        bests_ = prepare(
            "SELECT id, best, best_seq FROM players WHERE best IS NOT NULL AND id > ?1 ORDER BY id "
            "LIMIT ?2");
    } catch (...) {
        close();
        throw;
    }
}

// Must be called outside a transaction, since it begins its own and VACUUM refuses to run within
// one. It does nothing when the players table has no uuid column, so a new database, or one
// already converted, passes straight through.
void SqlitePlayerStore::hashStoredDeviceIds() {
    sqlite3_stmt* probe =
        prepare("SELECT COUNT(*) FROM pragma_table_info('players') WHERE name = 'uuid'");
    const bool old = sqlite3_step(probe) == SQLITE_ROW && sqlite3_column_int(probe, 0) > 0;
    sqlite3_finalize(probe);
    if (!old) return;
    // Databases of earlier versions kept the device id in clear text. Each row
    // moves to the hash of its id, in one transaction, and the file is rebuilt
    // so that no page keeps the old text.
    if (sqlite3_create_function(db_, "hash_of", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                                sqlHashOf, nullptr, nullptr) != SQLITE_OK)
        fail("hash_of");
    // Set before the old table is dropped, so that SQLite overwrites the freed content with zeros.
    exec("PRAGMA secure_delete=ON");
    exec("BEGIN IMMEDIATE");
    try {
        exec("ALTER TABLE players RENAME TO players_clear");
        exec(kCreatePlayers);
        // Ids, token hashes and scores are copied unchanged, so players keep their numbers, logins
        // and ranks.
        exec(
            "INSERT INTO players(id, device_hash, name, head, token_hash, best, best_seq, "
            "created) SELECT id, hash_of(uuid), name, head, token_hash, best, best_seq, created "
            "FROM players_clear");
        exec("DROP TABLE players_clear");
        exec("COMMIT");
    } catch (...) {
        // Not exec(), whose own exception would replace the one being passed on.
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
    exec("VACUUM");
    // In WAL mode the rebuilt pages land in the log first. This copies them into the database file
    // and cuts the log to zero length.
    exec("PRAGMA wal_checkpoint(TRUNCATE)");
}

SqlitePlayerStore::~SqlitePlayerStore() {
    close();
}

// The schema, one step per version; a database records the steps it has had
// in schema_version and gets the missing ones at start. A database made
// before versions were recorded has the players table already; the steps
// apply to it unchanged.
void SqlitePlayerStore::migrate() {
    exec("CREATE TABLE IF NOT EXISTS schema_version(version INTEGER PRIMARY KEY, applied INTEGER)");
    sqlite3_stmt* q = prepare("SELECT COALESCE(MAX(version), 0) FROM schema_version");
    int64_t have = 0;
    if (sqlite3_step(q) == SQLITE_ROW) have = sqlite3_column_int64(q, 0);
    sqlite3_finalize(q);
    constexpr int64_t kKnown = 2;
    // Refuses to start on a schema with steps unknown here, since the statements might no longer
    // fit it.
    if (have > kKnown) {
        throw Error("the player database has schema version " + std::to_string(have) +
                    ", newer than this server knows (" + std::to_string(kKnown) + ")");
    }
    // Called inside the step's transaction, so the change and its record are committed together or
    // not at all.
    const auto mark = [this](int64_t v) {
        const std::string sql =
            "INSERT INTO schema_version VALUES(" + std::to_string(v) + ", strftime('%s','now'))";
        exec(sql.c_str());
    };
    if (have < 1) {
        Transaction t(*this);
        exec(kCreatePlayers);
        exec(kIndexByBest);
        mark(1);
        t.commit();
    }
    if (have < 2) {
        // Device ids kept in clear text by earlier versions become hashes
        // (a transaction of its own, then the file is rebuilt).
        hashStoredDeviceIds();
        // The index followed the renamed table and was dropped with it, so it is made again here.
        // If the conversion did not run, IF NOT EXISTS makes this a no-op.
        Transaction t(*this);
        exec(kIndexByBest);
        mark(2);
        t.commit();
    }
}

// Also serves a half-built object: finalizing a null statement does nothing. Statements go first
// because sqlite3_close refuses while any remain. A new statement member has to be added to this
// list.
void SqlitePlayerStore::close() {
    sqlite3_stmt** all[] = {&findUuid_, &insert_, &update_, &findToken_,  &raise_,
                            &bestOf_,   &page_,   &rankOf_, &playerById_, &bests_};
    for (sqlite3_stmt** s : all) {
        sqlite3_finalize(*s);
        *s = nullptr;
    }
    if (db_) sqlite3_close(db_);
    db_ = nullptr;
}

sqlite3_stmt* SqlitePlayerStore::prepare(const char* sql) {
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, &s, nullptr) != SQLITE_OK)
        fail("prepare");
    return s;
}

void SqlitePlayerStore::exec(const char* sql) {
    // Rows a statement returns are dropped, and on failure the SQL text itself opens the error
    // message.
    if (sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) != SQLITE_OK) fail(sql);
}

void SqlitePlayerStore::fail(const char* what) {
    // sqlite3_errmsg describes the latest call on the connection, so fail() has to be called
    // before any other SQLite call, resets included.
    throw Error(std::string(what) + ": " + sqlite3_errmsg(db_));
}

// Finds the player by device hash, then adds or updates the row in the same transaction. Storing
// the new token hash replaces the previous one, so findByToken no longer matches the earlier
// token.
int32_t SqlitePlayerStore::login(const std::string& deviceHash, const std::string& name,
                                 const std::string& head, const std::string& tokenHash) {
    std::lock_guard lock(mutex_);
    Transaction t(*this);
    // 0 stands for "not found"; ids that SQLite assigns in a new table start at 1.
    int64_t id = 0;
    {
        Use u(findUuid_);
        sqlite3_bind_blob(findUuid_, 1, deviceHash.data(), static_cast<int>(deviceHash.size()),
                          SQLITE_TRANSIENT);
        const int rc = sqlite3_step(findUuid_);
        if (rc == SQLITE_ROW) {
            id = sqlite3_column_int64(findUuid_, 0);
        } else if (rc != SQLITE_DONE) {
            fail("find player");
        }
    }
    if (id == 0) {
        Use u(insert_);
        sqlite3_bind_blob(insert_, 1, deviceHash.data(), static_cast<int>(deviceHash.size()),
                          SQLITE_TRANSIENT);
        bindText(insert_, 2, name);
        bindText(insert_, 3, head);
        sqlite3_bind_blob(insert_, 4, tokenHash.data(), static_cast<int>(tokenHash.size()),
                          SQLITE_TRANSIENT);
        sqlite3_bind_int64(insert_, 5, static_cast<int64_t>(std::time(nullptr)));
        if (sqlite3_step(insert_) != SQLITE_DONE) fail("add player");
        // The value belongs to the connection, and is this row's only because mutex_ keeps other
        // inserts out.
        id = sqlite3_last_insert_rowid(db_);
    } else {
        Use u(update_);
        sqlite3_bind_int64(update_, 1, id);
        bindText(update_, 2, name);
        bindText(update_, 3, head);
        sqlite3_bind_blob(update_, 4, tokenHash.data(), static_cast<int>(tokenHash.size()),
                          SQLITE_TRANSIENT);
        if (sqlite3_step(update_) != SQLITE_DONE) fail("update player");
    }
    // Thrown before commit(), so the row just added is rolled back with it.
    if (id > INT32_MAX) throw Error("player number out of range");
    t.commit();
    return static_cast<int32_t>(id);
}

std::optional<PlayerStore::Player> SqlitePlayerStore::findByToken(const std::string& tokenHash) {
    std::lock_guard lock(mutex_);
    Use u(findToken_);
    sqlite3_bind_blob(findToken_, 1, tokenHash.data(), static_cast<int>(tokenHash.size()),
                      SQLITE_TRANSIENT);
    const int rc = sqlite3_step(findToken_);
    if (rc == SQLITE_DONE) return std::nullopt;
    if (rc != SQLITE_ROW) fail("find token");
    Player p;
    p.id = static_cast<int32_t>(sqlite3_column_int64(findToken_, 0));
    p.name = columnText(findToken_, 1);
    p.head = columnText(findToken_, 2);
    // A player without a score has NULL here. Reading it as an int would give 0, a score they
    // never made, so p.best keeps its default.
    if (sqlite3_column_type(findToken_, 3) != SQLITE_NULL)
        p.best = sqlite3_column_int(findToken_, 3);
    return p;
}

// Returns the player's stored best, which may be higher than the score sent. With a best of 500,
// sending 300 changes no row and returns 500 with its old seq. An unknown player has no row to
// read back and ends in an Error.
PlayerStore::Best SqlitePlayerStore::submit(int32_t playerId, int32_t score) {
    std::lock_guard lock(mutex_);
    Transaction t(*this);
    bool raised = false;
    {
        Use u(raise_);
        sqlite3_bind_int64(raise_, 1, playerId);
        sqlite3_bind_int64(raise_, 2, score);
        sqlite3_bind_int64(raise_, 3, nextSeq_);
        if (sqlite3_step(raise_) != SQLITE_DONE) fail("submit score");
        // No changed row means the score did not beat the stored best.
        raised = sqlite3_changes(db_) > 0;
    }
    Best b;
    b.id = playerId;
    {
        Use u(bestOf_);
        sqlite3_bind_int64(bestOf_, 1, playerId);
        if (sqlite3_step(bestOf_) != SQLITE_ROW) fail("read best score");
        b.best = sqlite3_column_int(bestOf_, 0);
        b.seq = sqlite3_column_int64(bestOf_, 1);
    }
    t.commit();
    // Advanced only after the commit, so a rolled-back raise does not use up a number.
    if (raised) ++nextSeq_;
    return b;
}

std::vector<PlayerStore::Entry> SqlitePlayerStore::page(int32_t page, int32_t pageSize) {
    std::lock_guard lock(mutex_);
    // Pages count from 1: page 3 of 20 skips 40 rows, and its first entry gets rank 41. The
    // product is taken in 64 bits so that a large page number cannot overflow.
    const int64_t offset = (static_cast<int64_t>(page) - 1) * pageSize;
    std::vector<Entry> out;
    Use u(page_);
    sqlite3_bind_int64(page_, 1, pageSize);
    sqlite3_bind_int64(page_, 2, offset);
    int rc = 0;
    while ((rc = sqlite3_step(page_)) == SQLITE_ROW) {
        Entry e;
        e.id = static_cast<int32_t>(sqlite3_column_int64(page_, 0));
        e.name = columnText(page_, 1);
        e.head = columnText(page_, 2);
        e.value = sqlite3_column_int64(page_, 3);
        e.rank = static_cast<int32_t>(offset + static_cast<int64_t>(out.size()) + 1);
        out.push_back(std::move(e));
    }
    if (rc != SQLITE_DONE) fail("read leaderboard");
    return out;
}

// Returns 0 both for an unknown player and for one without a score; real ranks start at 1.
int32_t SqlitePlayerStore::rankOf(int32_t playerId) {
    std::lock_guard lock(mutex_);
    Use u(rankOf_);
    sqlite3_bind_int64(rankOf_, 1, playerId);
    const int rc = sqlite3_step(rankOf_);
    if (rc == SQLITE_DONE) return 0;
    if (rc != SQLITE_ROW) fail("read rank");
    if (sqlite3_column_int(rankOf_, 1) == 0) return 0;
    return static_cast<int32_t>(sqlite3_column_int64(rankOf_, 0));
}

// Results follow the order of ids. Unknown ids are left out, so the result can be shorter than the
// list and must be matched by id, not by position.
std::vector<PlayerStore::Player> SqlitePlayerStore::players(const std::vector<int32_t>& ids) {
    std::lock_guard lock(mutex_);
    std::vector<Player> out;
    for (const int32_t id : ids) {
        Use u(playerById_);
        sqlite3_bind_int64(playerById_, 1, id);
        const int rc = sqlite3_step(playerById_);
        if (rc == SQLITE_DONE) continue;
        if (rc != SQLITE_ROW) fail("read player");
        Player p;
        p.id = static_cast<int32_t>(sqlite3_column_int64(playerById_, 0));
        p.name = columnText(playerById_, 1);
        p.head = columnText(playerById_, 2);
        if (sqlite3_column_type(playerById_, 3) != SQLITE_NULL)
            p.best = sqlite3_column_int(playerById_, 3);
        out.push_back(std::move(p));
    }
    return out;
}

// Walks the scored players in id order, a batch at a time. With ids 3, 7, 9 and a batch of 2, it
// visits 3 and 7, then 9, then stops at an empty read. The batches are separate reads, so a score
// raised behind the walk is not visited again.
void SqlitePlayerStore::forEachBest(const std::function<void(const std::vector<Best>&)>& visit,
                                    size_t batch) {
    int64_t after = 0;
    for (;;) {
        std::vector<Best> rows;
        {
            // Released before visit runs, so other threads can use the store between batches and
            // visit may call it too; mutex_ is not recursive.
            std::lock_guard lock(mutex_);
            Use u(bests_);
            sqlite3_bind_int64(bests_, 1, after);
            sqlite3_bind_int64(bests_, 2, static_cast<int64_t>(batch));
            int rc = 0;
            while ((rc = sqlite3_step(bests_)) == SQLITE_ROW) {
                Best b;
                b.id = static_cast<int32_t>(sqlite3_column_int64(bests_, 0));
                b.best = sqlite3_column_int(bests_, 1);
                b.seq = sqlite3_column_int64(bests_, 2);
                rows.push_back(b);
            }
            if (rc != SQLITE_DONE) fail("read best scores");
        }
        if (rows.empty()) return;
        after = rows.back().id;
        visit(rows);
    }
}
