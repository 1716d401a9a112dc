#pragma once
// The embedded store: SQLite (WAL) in the server's data folder, for one
// server process. The database and a folder made for it are readable by the
// owner only. One connection serves every worker thread, guarded by one
// lock; statements are prepared once.
#include <sqlite3.h>

#include <mutex>

#include "server/PlayerStore.h"

class SqlitePlayerStore : public PlayerStore {
public:
    // Opens (or creates) players.db in `dataDir`, creating the folder. Throws Error.
    explicit SqlitePlayerStore(const std::string& dataDir);
    ~SqlitePlayerStore() override;
    SqlitePlayerStore(const SqlitePlayerStore&) = delete;
    SqlitePlayerStore& operator=(const SqlitePlayerStore&) = delete;

    int32_t login(const std::string& deviceHash, const std::string& name, const std::string& head,
                  const std::string& tokenHash) override;
    std::optional<Player> findByToken(const std::string& tokenHash) override;
    Best submit(int32_t playerId, int32_t score) override;
    std::vector<Entry> page(int32_t page, int32_t pageSize) override;
    int32_t rankOf(int32_t playerId) override;
    std::vector<Player> players(const std::vector<int32_t>& ids) override;
    void forEachBest(const std::function<void(const std::vector<Best>&)>& visit,
                     size_t batch) override;

private:
    class Transaction;

    void migrate();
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
    sqlite3_stmt* playerById_ = nullptr;
    sqlite3_stmt* bests_ = nullptr;
};
