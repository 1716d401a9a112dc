#pragma once
// Players and their best scores in SQLite (WAL), in the server's data folder.
//
// Login tokens and device ids are secrets: only their SHA-256 (hashOf) is
// stored, and a player is found by the hash of what a request presents. The
// database and a folder made for it are readable by the owner only. One connection serves
// every request thread, guarded by one lock; statements are prepared once.
#include <sqlite3.h>

#include <cstdint>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

class PlayerStore {
public:
    struct Player {
        int32_t id = 0;
        std::string name;
        std::string head;
        std::optional<int32_t> best;  // none until the first submission
    };
    struct Entry {
        int32_t id = 0;
        int32_t rank = 0;
        std::string name;
        std::string head;
        int64_t value = 0;
    };

    struct Error : std::runtime_error {
        using std::runtime_error::runtime_error;
    };

    // Opens (or creates) players.db in `dataDir`, creating the folder. Throws Error.
    explicit PlayerStore(const std::string& dataDir);
    ~PlayerStore();
    PlayerStore(const PlayerStore&) = delete;
    PlayerStore& operator=(const PlayerStore&) = delete;

    // The SHA-256 of `secret`, as stored for device ids and tokens.
    static std::string hashOf(std::string_view secret);

    // Finds the player by the hash of its device id or creates it, stores the
    // name and avatar and makes `tokenHash` its only valid token. Returns the
    // player's id.
    int32_t login(const std::string& deviceHash, const std::string& name, const std::string& head,
                  const std::string& tokenHash);

    std::optional<Player> findByToken(const std::string& tokenHash);

    // Keeps the higher of the stored best and `score`; returns the best now stored.
    int32_t submit(int32_t playerId, int32_t score);

    // Entries of 1-based `page`, `pageSize` per page, best first; ties go to
    // whoever reached the score first.
    std::vector<Entry> page(int32_t page, int32_t pageSize);

    // The player's place (from 1), or 0 when it has no score yet.
    int32_t rankOf(int32_t playerId);

private:
    void hashStoredDeviceIds();
    void close();
    sqlite3_stmt* prepare(const char* sql);
    void exec(const char* sql);
    [[noreturn]] void fail(const char* what);

    std::mutex mutex_;
    sqlite3* db_ = nullptr;
    int64_t nextSeq_ = 1;  // orders equal scores by when they were reached
    sqlite3_stmt* findUuid_ = nullptr;
    sqlite3_stmt* insert_ = nullptr;
    sqlite3_stmt* update_ = nullptr;
    sqlite3_stmt* findToken_ = nullptr;
    sqlite3_stmt* raise_ = nullptr;
    sqlite3_stmt* bestOf_ = nullptr;
    sqlite3_stmt* page_ = nullptr;
    sqlite3_stmt* rankOf_ = nullptr;
};
