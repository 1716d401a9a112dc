#pragma once
// The shared store: PostgreSQL, for any number of server processes. Each
// worker takes one connection of a small pool for the length of a call; a
// connection that broke (the database restarted) is replaced and the call
// tried once more. The schema is created and migrated at start under an
// advisory lock, so processes starting together migrate once.
#include <condition_variable>
#include <mutex>
#include <vector>

#include "server/PlayerStore.h"

struct pg_conn;

class PostgresPlayerStore : public PlayerStore {
public:
    // `url` is any libpq connection URL; `connections` the pool's size. Throws Error.
    PostgresPlayerStore(const std::string& url, int connections);
    ~PostgresPlayerStore() override;
    PostgresPlayerStore(const PostgresPlayerStore&) = delete;
    PostgresPlayerStore& operator=(const PostgresPlayerStore&) = delete;

    int32_t login(const std::string& deviceHash, const std::string& name, const std::string& head,
                  const std::string& tokenHash) override;
    std::optional<Player> findByToken(const std::string& tokenHash) override;
    Best submit(int32_t playerId, int32_t score) override;
    std::optional<Best> submitByToken(const std::string& tokenHash, int32_t score) override;
    std::vector<Entry> page(int32_t page, int32_t pageSize) override;
    int32_t rankOf(int32_t playerId) override;
    std::vector<Player> players(const std::vector<int32_t>& ids) override;
    void forEachBest(const std::function<void(const std::vector<Best>&)>& visit,
                     size_t batch) override;

private:
    class Lease;

    pg_conn* connect(bool prepared);
    void migrate(pg_conn* c);
    void prepare(pg_conn* c);
    template <class F>
    auto withConnection(F&& f);
    pg_conn* take();
    void give(pg_conn* c, bool broken);

    std::string url_;
    std::mutex mutex_;
    std::condition_variable freed_;
    std::vector<pg_conn*> idle_;
    int open_ = 0;  // connections in use or idle
    int max_;
};
