// The two stores behind one interface, called directly: a submission by
// token or by player keeps the maximum alike in both, and in PostgreSQL a
// submission that waits on a racing one for the same player reports the best
// that won, never the older one it first saw.
#include <gtest/gtest.h>
#include <libpq-fe.h>

#include <chrono>
#include <future>
#include <thread>

#include "server/PostgresPlayerStore.h"
#include "server/SqlitePlayerStore.h"
#include "support/Backends.h"
#include "support/ServerProcess.h"

namespace {

using namespace std::chrono_literals;

enum class Kind { Sqlite, Postgres };

class PlayerStores : public ::testing::TestWithParam<Kind> {
protected:
    void SetUp() override {
        if (GetParam() == Kind::Sqlite) {
            store = std::make_unique<SqlitePlayerStore>(dir.path() + "/data");
            return;
        }
        if (const std::string why = PostgresServer::missing(); !why.empty()) GTEST_SKIP() << why;
        pg = std::make_unique<PostgresServer>(dir.path());
        store = std::make_unique<PostgresPlayerStore>(pg->url(), 2);
    }

    TempDir dir;
    std::unique_ptr<PostgresServer> pg;
    std::unique_ptr<PlayerStore> store;
};

INSTANTIATE_TEST_SUITE_P(Both, PlayerStores, ::testing::Values(Kind::Sqlite, Kind::Postgres),
                         [](const auto& info) {
                             return info.param == Kind::Sqlite ? "Sqlite" : "Postgres";
                         });

TEST_P(PlayerStores, SubmissionsByTokenOrByPlayerKeepTheMaximumAndItsOrder) {
    const std::string token = PlayerStore::hashOf("token-a");
    const int32_t id = store->login(PlayerStore::hashOf("device-a"), "A", "", token);
    const int32_t other =
        store->login(PlayerStore::hashOf("device-b"), "B", "", PlayerStore::hashOf("token-b"));

    EXPECT_FALSE(store->submitByToken(PlayerStore::hashOf("nobody's"), 10));
    const auto first = store->submitByToken(token, 300);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->id, id);
    EXPECT_EQ(first->best, 300);

    // Lower or equal: the standing best, reached when it was.
    for (const int32_t score : {0, 299, 300}) {
        const auto b = store->submitByToken(token, score);
        ASSERT_TRUE(b);
        EXPECT_EQ(b->best, 300) << score;
        EXPECT_EQ(b->seq, first->seq) << score;
        const auto byId = store->submit(id, score);
        EXPECT_EQ(byId.best, 300) << score;
        EXPECT_EQ(byId.seq, first->seq) << score;
    }
    // Higher, by either way in: raised, after everything reached before.
    const auto tie = store->submit(other, 300);
    const auto raised = store->submitByToken(token, 301);
    ASSERT_TRUE(raised);
    EXPECT_EQ(raised->best, 301);
    EXPECT_GT(raised->seq, tie.seq);
    EXPECT_EQ(store->submit(id, 400).best, 400);
    EXPECT_EQ(store->findByToken(token)->best, 400);
    EXPECT_EQ(store->rankOf(id), 1);
    EXPECT_EQ(store->rankOf(other), 2);
}

// Holds player `id`'s row in an open transaction that raises its best to `best`.
class HeldRow {
public:
    HeldRow(const std::string& url, int32_t id, int32_t best) : c_(PQconnectdb(url.c_str())) {
        exec("BEGIN");
        exec(("UPDATE players SET best = " + std::to_string(best) +
              ", best_seq = nextval('players_best_seq') WHERE id = " + std::to_string(id))
                 .c_str());
    }
    ~HeldRow() { PQfinish(c_); }
    void commit() { exec("COMMIT"); }
    // Whether a statement of another connection waits on a row lock.
    bool someoneWaits() {
        PGresult* r = PQexec(c_,
                             "SELECT count(*) FROM pg_stat_activity WHERE wait_event_type = 'Lock'"
                             " AND pid <> pg_backend_pid()");
        const bool waits =
            PQresultStatus(r) == PGRES_TUPLES_OK && std::string(PQgetvalue(r, 0, 0)) != "0";
        PQclear(r);
        return waits;
    }

private:
    void exec(const char* sql) {
        PGresult* r = PQexec(c_, sql);
        const auto s = PQresultStatus(r);
        PQclear(r);
        if (s != PGRES_COMMAND_OK && s != PGRES_TUPLES_OK)
            throw std::runtime_error(std::string(sql) + ": " + PQerrorMessage(c_));
    }
    PGconn* c_;
};

TEST(PostgresPlayerStore, ASubmissionThatWaitedOnAHigherOneReportsTheBestThatWon) {
    if (const std::string why = PostgresServer::missing(); !why.empty()) GTEST_SKIP() << why;
    TempDir dir;
    PostgresServer pg(dir.path());
    PostgresPlayerStore store(pg.url(), 2);

    // A submission of 300 sees the best at 100, then waits for the row while
    // another process raises it to 500; by token and by player.
    for (const bool byToken : {true, false}) {
        const std::string token = PlayerStore::hashOf(byToken ? "token-1" : "token-2");
        const int32_t id =
            store.login(PlayerStore::hashOf(byToken ? "device-1" : "device-2"), "P", "", token);
        store.submit(id, 100);
        HeldRow other(pg.url(), id, 500);
        auto late = std::async(std::launch::async, [&] {
            return byToken ? store.submitByToken(token, 300)
                           : std::optional<PlayerStore::Best>(store.submit(id, 300));
        });
        const auto deadline = std::chrono::steady_clock::now() + 30s;
        while (!other.someoneWaits() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(5ms);
        ASSERT_TRUE(other.someoneWaits());
        other.commit();
        const auto b = late.get();
        ASSERT_TRUE(b);
        EXPECT_EQ(b->best, 500) << (byToken ? "by token" : "by player");
        EXPECT_EQ(store.findByToken(token)->best, 500);
    }
}

}  // namespace
