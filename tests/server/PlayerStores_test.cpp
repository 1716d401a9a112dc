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
        exec(("UPDATE bests SET best = " + std::to_string(best) +
              ", best_seq = nextval('bests_seq') WHERE id = " + std::to_string(id))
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

void execAll(const std::string& url, const char* sql) {
    PGconn* c = PQconnectdb(url.c_str());
    PGresult* r = PQexec(c, sql);
    const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK || PQresultStatus(r) == PGRES_TUPLES_OK;
    const std::string error = PQerrorMessage(c);
    PQclear(r);
    PQfinish(c);
    if (!ok) throw std::runtime_error(error);
}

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

TEST(PostgresPlayerStore, ADatabaseOfTheFirstSchemaIsCarriedForward) {
    if (const std::string why = PostgresServer::missing(); !why.empty()) GTEST_SKIP() << why;
    TempDir dir;
    PostgresServer pg(dir.path());
    // As the first schema left it: bests in the players table, one player
    // without a score, a tie at 500 broken by who reached it first.
    execAll(pg.url(),
            "CREATE TABLE schema_version(version INTEGER PRIMARY KEY,"
            " applied TIMESTAMPTZ NOT NULL DEFAULT now());"
            "INSERT INTO schema_version(version) VALUES(1);"
            "CREATE SEQUENCE players_best_seq;"
            "CREATE TABLE players(id SERIAL PRIMARY KEY, device_hash BYTEA NOT NULL UNIQUE,"
            " name TEXT NOT NULL, head TEXT NOT NULL DEFAULT '', token_hash BYTEA UNIQUE,"
            " best INTEGER, best_seq BIGINT, created BIGINT NOT NULL);"
            "CREATE INDEX players_by_best ON players(best DESC, best_seq, id)"
            " WHERE best IS NOT NULL;"
            "INSERT INTO players(device_hash, name, token_hash, best, best_seq, created) VALUES"
            " ('d3', 'Top', sha256('t3'), 900, nextval('players_best_seq'), 0),"
            " ('d4', 'Early', sha256('t4'), 500, nextval('players_best_seq'), 0),"
            " ('d1', 'Late', sha256('t1'), 500, nextval('players_best_seq'), 0),"
            " ('d2', 'None', sha256('t2'), NULL, NULL, 0);");
    PostgresPlayerStore store(pg.url(), 2);

    std::vector<std::string> order;
    for (const auto& e : store.page(1, 10)) order.push_back(e.name + ":" + std::to_string(e.value));
    EXPECT_EQ(order, (std::vector<std::string>{"Top:900", "Early:500", "Late:500"}));
    const auto none = store.findByToken(PlayerStore::hashOf("t2"));
    ASSERT_TRUE(none);
    EXPECT_FALSE(none->best);
    EXPECT_EQ(store.rankOf(none->id), 0);
    // Scores go on from the old order: a new 500 ranks after both, a raise counts.
    EXPECT_EQ(store.submitByToken(PlayerStore::hashOf("t2"), 500)->best, 500);
    EXPECT_EQ(store.rankOf(none->id), 4);
    EXPECT_EQ(store.submitByToken(PlayerStore::hashOf("t1"), 1000)->best, 1000);
    EXPECT_EQ(store.page(1, 1).front().name, "Late");
    // A player who logs in again keeps the best, and a new one starts without.
    store.login("d3", "Top", "", PlayerStore::hashOf("t3-new"));
    EXPECT_EQ(store.findByToken(PlayerStore::hashOf("t3-new"))->best, 900);
    const int32_t fresh = store.login("d5", "New", "", PlayerStore::hashOf("t5"));
    EXPECT_EQ(store.rankOf(fresh), 0);
    EXPECT_EQ(store.submit(fresh, 1).best, 1);

    // Opened again, nothing is migrated twice.
    PostgresPlayerStore again(pg.url(), 1);
    EXPECT_EQ(again.rankOf(fresh), 5);
}
