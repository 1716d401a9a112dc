#include "engine/core/Settings.h"

#include <sqlite3.h>

#include <chrono>
#include <filesystem>

#include "engine/core/Log.h"

namespace fs = std::filesystem;

namespace {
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

bool Settings::openFile(const std::string& file) {
    if (sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
        SQLITE_OK) {
        return false;
    }
    sqlite3_busy_timeout(db_, 2000);
    // WAL with synchronous=NORMAL: a commit is in the log before the call returns,
    // so a killed process keeps it; only a power cut may lose the last commits.
    char* err = nullptr;
    const char* setup =
        "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;"
        "CREATE TABLE IF NOT EXISTS kv (key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL,"
        " ival INTEGER, fval REAL, sval TEXT);";
    if (sqlite3_exec(db_, setup, nullptr, nullptr, &err) != SQLITE_OK) {
        sqlite3_free(err);
        return false;
    }
    sqlite3_stmt* check = nullptr;
    bool ok = sqlite3_prepare_v2(db_, "PRAGMA quick_check", -1, &check, nullptr) == SQLITE_OK &&
              sqlite3_step(check) == SQLITE_ROW &&
              std::string(reinterpret_cast<const char*>(sqlite3_column_text(check, 0))) == "ok";
    sqlite3_finalize(check);
    return ok && prepare();
}

bool Settings::open(const std::string& file) {
    close();
    file_ = file;
    if (!openFile(file)) {
        const std::string reason = db_ ? sqlite3_errmsg(db_) : "cannot open";
        close();
        file_ = file;
        std::error_code ec;
        if (file != ":memory:" && fs::exists(file, ec)) {
            const auto stamp = std::chrono::duration_cast<std::chrono::seconds>(
                                   std::chrono::system_clock::now().time_since_epoch())
                                   .count();
            const std::string aside = file + ".corrupt-" + std::to_string(stamp);
            fs::rename(file, aside, ec);
            fs::remove(file + "-wal", ec);
            fs::remove(file + "-shm", ec);
            Log::error("settings: {} is unreadable ({}); moved aside to {}, starting fresh", file,
                       reason, aside);
        } else {
            Log::error("settings: cannot open {} ({})", file, reason);
        }
        if (!openFile(file)) {
            Log::error("settings: cannot create {}; settings live in memory for this run", file);
            close();
            openFile(":memory:");
        }
    }
    reload();
    return true;
}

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
                values_[key] = std::string(t ? reinterpret_cast<const char*>(t) : "", n);
            }
        }
    }
    sqlite3_finalize(st);
}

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

void Settings::write(const std::string& key, const Value& v) {
    values_[key] = v;
    if (!upsert_) return;
    sqlite3_reset(upsert_);
    sqlite3_clear_bindings(upsert_);
    sqlite3_bind_text(upsert_, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    sqlite3_bind_int(upsert_, 2, static_cast<int>(v.index()));
    if (auto* i = std::get_if<int32_t>(&v)) sqlite3_bind_int64(upsert_, 3, *i);
    if (auto* f = std::get_if<float>(&v)) sqlite3_bind_double(upsert_, 4, *f);
    if (auto* s = std::get_if<std::string>(&v))
        sqlite3_bind_text(upsert_, 5, s->data(), static_cast<int>(s->size()), SQLITE_TRANSIENT);
    if (sqlite3_step(upsert_) != SQLITE_DONE) fail("writing");
    sqlite3_reset(upsert_);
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
    sqlite3_reset(delete_);
    sqlite3_bind_text(delete_, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    if (sqlite3_step(delete_) != SQLITE_DONE) fail("deleting");
    sqlite3_reset(delete_);
}

void Settings::removeAll() {
    values_.clear();
    if (db_) exec("DELETE FROM kv");
}

Settings::Transaction::Transaction(Settings& s) : s_(s), outer_(s.txDepth_ == 0) {
    if (outer_ && s_.db_) s_.exec("BEGIN IMMEDIATE");
    ++s_.txDepth_;
}

void Settings::Transaction::commit() {
    if (done_) return;
    done_ = true;
    --s_.txDepth_;
    if (outer_ && s_.db_ && !s_.exec("COMMIT")) {
        s_.exec("ROLLBACK");
        s_.reload();
    }
}

Settings::Transaction::~Transaction() {
    if (done_) return;
    --s_.txDepth_;
    if (outer_ && s_.db_) {
        s_.exec("ROLLBACK");
        s_.reload();
    }
}
