#pragma once
// The persistent key-value store: typed int / float / string values under
// string keys, in SQLite (WAL). Every set is committed before it returns, so
// a killed process loses nothing already set. Reads come from an in-memory
// copy kept in step with the database. A file SQLite reports as damaged (or
// as no database) is moved aside and a fresh one started. A file that is
// locked by another process (past a short wait), read-only or out of reach is
// left untouched: the run goes on with a throwaway in-memory store. Either
// way an error is logged and the game never stops on it.
//
// A value read with another type than it was stored with reads as the default.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

class Settings {
public:
    // The store of this run (opened by the engine; in memory until then).
    static Settings& get();

    Settings();
    ~Settings();
    Settings(const Settings&) = delete;
    Settings& operator=(const Settings&) = delete;

    // Opens (or creates) the database file; ":memory:" for a throwaway store.
    // False when the run falls back to a store in memory instead of `file`.
    bool open(const std::string& file);
    void close();
    // Moves everything committed from the write-ahead log into the database
    // file itself (the app going to the background, where it may be killed
    // without a word). False when a transaction is open: it is left alone.
    bool flush();
    const std::string& file() const { return file_; }
    // Whether what is set lives in memory only (":memory:" or a fallback).
    bool temporary() const { return temporary_; }

    // How long opening waits for a store locked by another process.
    static constexpr int kBusyTimeoutMs = 2000;

    using Value = std::variant<int32_t, float, std::string>;
    // Every stored key with its value, in key order.
    std::vector<std::pair<std::string, Value>> entries() const;

    int32_t getInt(const std::string& key, int32_t def = 0) const;
    float getFloat(const std::string& key, float def = 0.f) const;
    std::string getString(const std::string& key, const std::string& def = "") const;
    bool has(const std::string& key) const;

    void setInt(const std::string& key, int32_t v);
    void setFloat(const std::string& key, float v);
    void setString(const std::string& key, const std::string& v);
    void remove(const std::string& key);
    void removeAll();

    // Writes that must land together: every set between begin and commit is
    // one SQLite transaction. A Transaction that is destroyed without commit()
    // rolls back (the in-memory copy is reloaded). Nesting joins the outer one.
    class Transaction {
    public:
        explicit Transaction(Settings& s);
        ~Transaction();
        void commit();
        Transaction(const Transaction&) = delete;
        Transaction& operator=(const Transaction&) = delete;

    private:
        Settings& s_;
        bool outer_;
        bool done_ = false;
    };
    Transaction transaction() { return Transaction(*this); }

    // Called just before each commit that reaches the file, a transaction's or a lone
    // set's or delete's, with the keys it writes (in the order first written); the
    // values are already readable. What it logs therefore precedes the commit. "*"
    // stands for every key (removeAll).
    using CommitObserver = std::function<void(const std::vector<std::string>& keys)>;
    void setCommitObserver(CommitObserver observer) { observer_ = std::move(observer); }

    // A test hook for the kill test: the process ends by SIGKILL, as a phone ends a
    // game, at the n-th store step from now. A step is a set or delete (after it ran),
    // and the points just before and just after a commit; so a kill can land inside
    // a transaction, between its last write and its commit, or right after it.
    // 0 disarms.
    void killAfterSteps(int n) { killCountdown_ = n; }

private:
    struct Opened {
        bool ok = false;
        bool corrupt = false;  // SQLite says the file is damaged or no database
        int code = 0;          // SQLite's primary result code
        std::string reason;
    };
    Opened openFile(const std::string& file);
    bool prepare();
    void finalize();
    void reload();
    void write(const std::string& key, const Value& v);
    bool exec(const char* sql);
    void fail(const char* what);
    void beforeCommit(const std::vector<std::string>& keys);
    void noteWritten(const std::string& key);
    void step();

    sqlite3* db_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    sqlite3_stmt* delete_ = nullptr;
    std::string file_;
    std::unordered_map<std::string, Value> values_;
    int txDepth_ = 0;
    bool temporary_ = true;
    std::vector<std::string> txKeys_;  // keys written in the open transaction
    CommitObserver observer_;
    int killCountdown_ = 0;
};
