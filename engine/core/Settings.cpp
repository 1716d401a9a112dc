/*
 * Keeps settings in a map that answers all reads and in an SQLite table that can outlive the
 * process. Opening a file checks it, prepares the statements for single sets and deletes and loads
 * the table into the map; when that fails, an in-memory database takes the file's place. A set or
 * delete changes the map first and the table second. Outside a transaction it commits by itself;
 * inside one, its key is noted and the outermost transaction announces the keys and commits. When
 * a transaction is rolled back, the map is loaded again from the table.
 */
#include "engine/core/Settings.h"

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>

#include "engine/core/Log.h"

namespace fs = std::filesystem;

namespace {
// Stored in the kind column. The numbers must match the order of the types in Value, because
// write() stores v.index(): an int32_t is 0, a float 1, a string 2.
enum Kind { kInt = 0, kFloat = 1, kString = 2 };
}

Settings& Settings::get() {
    static Settings s;
    return s;
}

Settings::Settings() {
    open(":memory:");
}

Settings::~Settings() {
    close();
}

bool Settings::exec(const char* sql) {
    char* err = nullptr;
    if (sqlite3_exec(db_, sql, nullptr, nullptr, &err) != SQLITE_OK) {
        Log::error("settings: '{}' failed: {}", sql, err ? err : "?");
        sqlite3_free(err);
        return false;
    }
    return true;
}

void Settings::fail(const char* what) {
    Log::error("settings: {} failed: {}", what, db_ ? sqlite3_errmsg(db_) : "no database");
}

// Can leave db_ open when it fails, since SQLite usually hands out a handle along with the error;
// open() then calls close() to release it.
Settings::Opened Settings::openFile(const std::string& file) {
    Opened r;
    const auto failed = [&](int rc) {
        // The low byte of an extended code is the primary one: SQLITE_BUSY_SNAPSHOT, 517, gives
        // 517 & 0xFF = 5, SQLITE_BUSY. The comparisons in open() rely on that.
        r.code = rc & 0xFF;
        r.reason = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
        r.corrupt = r.code == SQLITE_CORRUPT || r.code == SQLITE_NOTADB;
        return r;
    };
    int rc =
        sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) return failed(rc);
    sqlite3_extended_result_codes(db_, 1);
    // A store another process holds is waited for this long before giving up on it.
    sqlite3_busy_timeout(db_, kBusyTimeoutMs);
    // SQLite can fall back to read-only access without an error when the file's permissions forbid
    // writing, so a successful open alone does not tell.
    if (sqlite3_db_readonly(db_, "main") == 1) {
        r.code = SQLITE_READONLY;
        r.reason = "the file is read-only";
        return r;
    }
    // WAL with synchronous=NORMAL: a commit is in the log before the call returns,
    // so a killed process keeps it; only a power cut may lose the last commits.
    const char* setup =
        "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;"
        "CREATE TABLE IF NOT EXISTS kv (key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL,"
        " ival INTEGER, fval REAL, sval TEXT);";
    rc = sqlite3_exec(db_, setup, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return failed(rc);
    sqlite3_stmt* check = nullptr;
    rc = sqlite3_prepare_v2(db_, "PRAGMA quick_check", -1, &check, nullptr);
    // The first row is enough: a sound file gives the single row "ok", a damaged one gives a
    // description of a problem.
    if (rc == SQLITE_OK) rc = sqlite3_step(check);
    if (rc == SQLITE_ROW) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(check, 0));
        const std::string verdict = text ? text : "";
        if (verdict != "ok") {
            sqlite3_finalize(check);
            r.code = SQLITE_CORRUPT;
            r.corrupt = true;
            r.reason = "quick check: " + verdict;
            return r;
        }
        rc = SQLITE_OK;
    }
    sqlite3_finalize(check);
    if (rc != SQLITE_OK) return failed(rc);
    if (!prepare()) return failed(sqlite3_extended_errcode(db_));
    r.ok = true;
    return r;
}

bool Settings::open(const std::string& file) {
    close();
    file_ = file;
    temporary_ = file == ":memory:";
    Opened r = openFile(file);
    if (r.ok) {
        reload();
        return true;
    }
    close();
    // Only what SQLite itself calls damaged is moved aside. A store that is
    // locked, read-only or out of reach is left exactly as it is: this run
    // keeps its settings in memory and writes nothing to it.
    constexpr const char* kInMemory =
        "settings live in memory for this run and nothing is written to the file";
    std::error_code ec;
    if (r.corrupt && !temporary_) {
        const auto stamp = std::chrono::duration_cast<std::chrono::seconds>(
                               std::chrono::system_clock::now().time_since_epoch())
                               .count();
        const std::string aside = file + ".corrupt-" + std::to_string(stamp);
        fs::rename(file, aside, ec);
        if (ec) {
            Log::error("settings: {} is damaged ({}) and cannot be moved aside ({}); {}", file,
                       r.reason, ec.message(), kInMemory);
        } else {
            // The log and index of the damaged file belong to it.
            for (const char* companion : {"-wal", "-shm"}) {
                if (fs::exists(file + companion, ec))
                    fs::rename(file + companion, aside + companion, ec);
            }
            Log::error("settings: {} is damaged ({}); moved aside to {}, starting a fresh store",
                       file, r.reason, aside);
            r = openFile(file);
            if (r.ok) {
                reload();
                return true;
            }
            close();
            Log::error("settings: cannot create a fresh {} ({}); {}", file, r.reason, kInMemory);
        }
    } else if (r.code == SQLITE_BUSY || r.code == SQLITE_LOCKED) {
        Log::error(
            "settings: {} is in use by another process and still locked after {} ms ({}); {}", file,
            kBusyTimeoutMs, r.reason, kInMemory);
    } else if (r.code == SQLITE_READONLY || r.code == SQLITE_PERM) {
        Log::error("settings: {} cannot be written ({}); {}", file, r.reason, kInMemory);
    } else {
        Log::error("settings: cannot open {} ({}); {}", file, r.reason, kInMemory);
    }
    // file_ still names the file that was asked for; temporary_ tells that values do not reach it.
    // No reload is needed, since close() emptied the map and the new store has no rows.
    file_ = file;
    temporary_ = true;
    if (!openFile(":memory:").ok) {
        Log::error("settings: no in-memory store either; nothing is kept this run");
        close();
        file_ = file;
    }
    return false;
}

// The upsert replaces all the value columns, so a key that changes type keeps nothing of its
// former value.
bool Settings::prepare() {
    return sqlite3_prepare_v2(
               db_,
               "INSERT INTO kv(key, kind, ival, fval, sval) VALUES(?1, ?2, ?3, ?4, ?5)"
               " ON CONFLICT(key) DO UPDATE SET kind=?2, ival=?3, fval=?4, sval=?5",
               -1, &upsert_, nullptr) == SQLITE_OK &&
           sqlite3_prepare_v2(db_, "DELETE FROM kv WHERE key=?1", -1, &delete_, nullptr) ==
               SQLITE_OK;
}

void Settings::finalize() {
    sqlite3_finalize(upsert_);
    sqlite3_finalize(delete_);
    upsert_ = delete_ = nullptr;
}

// A store in memory has nothing to move and counts as flushed; without a database the answer is
// false. TRUNCATE also cuts the log to zero length once its content is in the file.
bool Settings::flush() {
    if (!db_ || txDepth_ > 0) return false;
    if (temporary_) return true;
    int logFrames = 0, moved = 0;
    const int rc =
        sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_TRUNCATE, &logFrames, &moved);
    if (rc != SQLITE_OK) {
        Log::error("settings: cannot write the log into {}: {}", file_, sqlite3_errmsg(db_));
        return false;
    }
    return true;
}

// Statements go before the connection they belong to. The observer and the kill countdown are left
// alone, so they carry over to the next open().
void Settings::close() {
    finalize();
    if (db_) sqlite3_close_v2(db_);
    db_ = nullptr;
    values_.clear();
    txDepth_ = 0;
}

void Settings::reload() {
    values_.clear();
    if (!db_) return;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db_, "SELECT key, kind, ival, fval, sval FROM kv", -1, &st, nullptr) !=
        SQLITE_OK) {
        fail("reading");
        return;
    }
    while (sqlite3_step(st) == SQLITE_ROW) {
        const std::string key = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        switch (sqlite3_column_int(st, 1)) {
            case kInt:
                values_[key] = static_cast<int32_t>(sqlite3_column_int64(st, 2));
                break;
            case kFloat:
                values_[key] = static_cast<float>(sqlite3_column_double(st, 3));
                break;
            default: {
                const unsigned char* t = sqlite3_column_text(st, 4);
                const int n = sqlite3_column_bytes(st, 4);
                // The length comes from SQLite and not from a terminator, so a string with a zero
                // byte inside comes back whole.
                values_[key] = std::string(t ? reinterpret_cast<const char*>(t) : "", n);
            }
        }
    }
    sqlite3_finalize(st);
}

std::vector<std::pair<std::string, Settings::Value>> Settings::entries() const {
    std::vector<std::pair<std::string, Value>> all(values_.begin(), values_.end());
    std::sort(all.begin(), all.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    return all;
}

// No conversion between types: after setFloat("x", 2.f), getInt("x", 7) gives 7, although has("x")
// is true.
int32_t Settings::getInt(const std::string& key, int32_t def) const {
    auto it = values_.find(key);
    if (it == values_.end()) return def;
    const int32_t* v = std::get_if<int32_t>(&it->second);
    return v ? *v : def;
}

float Settings::getFloat(const std::string& key, float def) const {
    auto it = values_.find(key);
    if (it == values_.end()) return def;
    const float* v = std::get_if<float>(&it->second);
    return v ? *v : def;
}

std::string Settings::getString(const std::string& key, const std::string& def) const {
    auto it = values_.find(key);
    if (it == values_.end()) return def;
    const std::string* v = std::get_if<std::string>(&it->second);
    return v ? *v : def;
}

bool Settings::has(const std::string& key) const {
    return values_.count(key) != 0;
}

void Settings::beforeCommit(const std::vector<std::string>& keys) {
    if (keys.empty()) return;  // a transaction that wrote nothing
    if (observer_) observer_(keys);
    step();
}

// Writing a, b, a leaves a, b: a repeated key keeps its first place.
void Settings::noteWritten(const std::string& key) {
    if (std::find(txKeys_.begin(), txKeys_.end(), key) == txKeys_.end()) txKeys_.push_back(key);
}

// With killAfterSteps(2), a lone set takes the count from 2 to 1 before its commit and from 1 to 0
// after it, so the process dies with the value stored.
void Settings::step() {
    if (killCountdown_ > 0 && --killCountdown_ == 0) {
        Log::info("settings: killed at a store step{} (test hook)",
                  txDepth_ > 0 ? ", inside a transaction" : "");
        std::raise(SIGKILL);
    }
}

void Settings::write(const std::string& key, const Value& v) {
    // The map comes first, so the observer can read the new value and a run without a database
    // still keeps it.
    values_[key] = v;
    if (!upsert_) return;
    const bool lone = txDepth_ == 0;
    if (lone)
        beforeCommit({key});
    else
        noteWritten(key);
    sqlite3_reset(upsert_);
    // Columns not bound below become NULL. Without this, an int written after a string would carry
    // the old string along in sval.
    sqlite3_clear_bindings(upsert_);
    sqlite3_bind_text(upsert_, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    sqlite3_bind_int(upsert_, 2, static_cast<int>(v.index()));
    if (auto* i = std::get_if<int32_t>(&v)) sqlite3_bind_int64(upsert_, 3, *i);
    if (auto* f = std::get_if<float>(&v)) sqlite3_bind_double(upsert_, 4, *f);
    if (auto* s = std::get_if<std::string>(&v))
        sqlite3_bind_text(upsert_, 5, s->data(), static_cast<int>(s->size()), SQLITE_TRANSIENT);
    // Outside a transaction this statement is its own transaction, committed by the time
    // SQLITE_DONE comes back.
    if (sqlite3_step(upsert_) != SQLITE_DONE) fail("writing");
    sqlite3_reset(upsert_);
    step();
}

void Settings::setInt(const std::string& key, int32_t v) {
    write(key, v);
}
void Settings::setFloat(const std::string& key, float v) {
    write(key, v);
}
void Settings::setString(const std::string& key, const std::string& v) {
    write(key, v);
}

void Settings::remove(const std::string& key) {
    values_.erase(key);
    if (!delete_) return;
    if (txDepth_ == 0)
        beforeCommit({key});
    else
        noteWritten(key);
    sqlite3_reset(delete_);
    sqlite3_bind_text(delete_, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    if (sqlite3_step(delete_) != SQLITE_DONE) fail("deleting");
    sqlite3_reset(delete_);
    step();
}

void Settings::removeAll() {
    values_.clear();
    if (!db_) return;
    if (txDepth_ == 0)
        beforeCommit({"*"});
    else
        noteWritten("*");
    exec("DELETE FROM kv");
    step();
}

// Only the outermost object talks to SQLite; an inner one just moves the depth. With two nested,
// the depth goes 0, 1, 2; the inner commit() returns it to 1 without SQL, the outer one to 0 and
// runs COMMIT.
Settings::Transaction::Transaction(Settings& s) : s_(s), outer_(s.txDepth_ == 0) {
    // IMMEDIATE takes the write lock here, so waiting for another process happens at the start and
    // not at the first write.
    if (outer_ && s_.db_) s_.exec("BEGIN IMMEDIATE");
    if (outer_) s_.txKeys_.clear();
    ++s_.txDepth_;
}

void Settings::Transaction::commit() {
    if (done_) return;
    done_ = true;
    --s_.txDepth_;
    if (!outer_ || !s_.db_) return;
    const std::vector<std::string> keys = std::move(s_.txKeys_);
    s_.txKeys_.clear();
    s_.beforeCommit(keys);
    if (!s_.exec("COMMIT")) {
        // A failed COMMIT can leave the transaction open, so it is ended explicitly; the reload
        // then drops the values that never reached the table.
        s_.exec("ROLLBACK");
        s_.reload();
        return;
    }
    if (!keys.empty()) s_.step();
}

// An inner object destroyed without commit() undoes nothing by itself; its writes share the fate
// of the outer transaction.
Settings::Transaction::~Transaction() {
    if (done_) return;
    --s_.txDepth_;
    if (outer_ && s_.db_) {
        s_.txKeys_.clear();
        s_.exec("ROLLBACK");
        s_.reload();
    }
}
