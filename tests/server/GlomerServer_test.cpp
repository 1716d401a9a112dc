// glomer-server over a real loopback socket: the four exchanges, every fault
// record, and what survives a restart, against each of its stores.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sqlite3.h>
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <thread>

#include "engine/core/DisplayName.h"
#include "server/Protocol.h"
#include "support/Backends.h"
#include "support/ServerProcess.h"
#include "tests/server/ServerTestClient.h"

using namespace Protocol;
using namespace std::string_literals;

namespace {

// errorCodeOf() gives a plain number, so the expected Fault is converted before the two are
// compared.
int32_t code(Fault f) {
    return static_cast<int32_t>(f);
}

// The value picks the flags start() passes: Sqlite gets neither --db nor --redis, Postgres gets
// --db, PostgresRedis gets both.
enum class Store { Sqlite, Postgres, PostgresRedis };

// GoogleTest appends the result to the test name, so each value needs a distinct name made of
// letters, digits or underscores.
std::string storeName(const ::testing::TestParamInfo<Store>& info) {
    return info.param == Store::Sqlite     ? "Sqlite"
           : info.param == Store::Postgres ? "Postgres"
                                           : "PostgresRedis";
}

// An empty result means the store can run here; otherwise it is the reason shown for the skip.
// PostgreSQL is asked first, so when both servers are missing the PostgresRedis run reports only
// PostgreSQL.
std::string missingFor(Store s) {
    if (s == Store::Sqlite) return "";
    if (std::string why = PostgresServer::missing(); !why.empty()) return why;
    return s == Store::PostgresRedis ? RedisServer::missing() : "";
}

// The protocol tests run once per store: SQLite in the data folder, a
// throwaway PostgreSQL, and PostgreSQL with the ranking in a throwaway Redis
// (skipped, with the reason, where those are not installed).
class GlomerServerTest : public ::testing::TestWithParam<Store> {
protected:
    // The server is started by the member initialisers, before SetUp runs, and is null only when
    // missingFor() gave a reason. Skipping here keeps the test body from running, so the bodies
    // can use server without a null check.
    void SetUp() override {
        if (!server) GTEST_SKIP() << missingFor(GetParam());
    }

    // Each call uses the same folder and the same database and Redis processes, so a second call
    // finds what the first server stored; the restart test relies on that. The limit of 0 is
    // needed because the leaderboard test alone sends well over a hundred requests in a row from
    // one address.
    std::unique_ptr<ServerProcess> start() {
        std::vector<std::string> flags = {"--rate-limit", "0"};
        if (pg) {
            flags.push_back("--db");
            flags.push_back(pg->url());
        }
        if (redis) {
            flags.push_back("--redis");
            flags.push_back(redis->url());
        }
        return std::make_unique<ServerProcess>(dir.path(), flags);
    }

    // The order of these members matters. They are built from top to bottom: the stores need the
    // folder, and start() reads pg and redis. They are destroyed in reverse, so the server goes
    // before its stores and the folder goes last.
    TempDir dir;
    const bool runnable = missingFor(GetParam()).empty();
    std::unique_ptr<PostgresServer> pg = runnable && GetParam() != Store::Sqlite
                                             ? std::make_unique<PostgresServer>(dir.path())
                                             : nullptr;
    std::unique_ptr<RedisServer> redis = runnable && GetParam() == Store::PostgresRedis
                                             ? std::make_unique<RedisServer>(dir.path())
                                             : nullptr;
    std::unique_ptr<ServerProcess> server = runnable ? start() : nullptr;
    // In a skipped test there is no port to read; the client then gets 0 and sends nothing.
    ServerTestClient client{server ? server->port() : 0};
};

INSTANTIATE_TEST_SUITE_P(Stores, GlomerServerTest,
                         ::testing::Values(Store::Sqlite, Store::Postgres, Store::PostgresRedis),
                         storeName);

// The device id decides who the player is: the same id gives the same playerId with a new token,
// and another id gives another player.
TEST_P(GlomerServerTest, LoginHandsOutAFreshTokenPerLoginAndKeepsThePlayer) {
    const SVLoginRet first = client.login("device-1", "Player_1234");
    ASSERT_GT(first.playerId, 0);
    EXPECT_EQ(first.token.size(), 32u);  // 128 random bits in hex
    EXPECT_TRUE(first.isActivaty);

    const SVLoginRet again = client.login("device-1", "Player_1234");
    EXPECT_EQ(again.playerId, first.playerId);
    EXPECT_NE(again.token, first.token);
    // Only the newest token is valid.
    EXPECT_EQ(errorCodeOf(client.send(SubmitScore, R"({"content":5})", first.token)),
              code(Fault::UnknownToken));
    EXPECT_EQ(client.submit(again.token, 5), 5);

    EXPECT_NE(client.login("device-2", "Player_1").playerId, first.playerId);
    // The server's log never shows a token.
    EXPECT_EQ(server->log().find(again.token), std::string::npos);
}

// The reply to a submission is the stored best, not the score just sent: 500, 300, 900, 0 are
// answered with 500, 500, 900, 900. Zero is accepted, while -1 is refused and leaves the best at
// 900.
TEST_P(GlomerServerTest, SubmissionsKeepTheMaximum) {
    const std::string token = client.login("d", "Player_1").token;
    EXPECT_EQ(client.submit(token, 500), 500);
    EXPECT_EQ(client.submit(token, 300), 500);
    EXPECT_EQ(client.submit(token, 900), 900);
    EXPECT_EQ(client.submit(token, 0), 900);
    EXPECT_EQ(errorCodeOf(client.send(SubmitScore, R"({"content":-1})", token)),
              code(Fault::BadPayload));
    EXPECT_EQ(client.rank(token)->selfInfo.value, 900);
}

TEST_P(GlomerServerTest, LeaderboardPagesOfFiftyBestFirstWithTheCallersEntry) {
    // 55 players with scores 10, 20, ... 550; "late" ties the best score after it.
    std::vector<SVLoginRet> players;
    // Scores rise with the order of submission, so the expected board is the reverse of arrival; a
    // board listed in order of arrival would fail.
    for (int i = 1; i <= 55; ++i) {
        players.push_back(client.login("p" + std::to_string(i), "Player_" + std::to_string(i)));
        ASSERT_EQ(client.submit(players.back().token, i * 10), i * 10);
    }
    const std::string late = client.login("late", "Late").token;
    ASSERT_EQ(client.submit(late, 550), 550);
    // Logs in but never submits, which makes 57 players of whom 56 are ranked.
    const std::string idle = client.login("idle", "Idle").token;

    const auto page1 = client.rank(players[0].token);
    ASSERT_TRUE(page1);
    ASSERT_EQ(page1->rankInfos.size(), 50u);
    EXPECT_EQ(page1->page, 1);
    EXPECT_EQ(page1->rankInfos[0].name, "Player_55");
    EXPECT_EQ(page1->rankInfos[0].value, 550);
    EXPECT_EQ(page1->rankInfos[1].name, "Late");  // reached 550 second
    for (size_t i = 0; i < page1->rankInfos.size(); ++i) {
        // Ranks are plain positions, so a tie does not share one: the two scores of 550 hold ranks
        // 1 and 2.
        EXPECT_EQ(page1->rankInfos[i].rank, static_cast<int32_t>(i) + 1);
        // Not a strict comparison, because the first two entries are equal.
        if (i > 0) {
            EXPECT_LE(page1->rankInfos[i].value, page1->rankInfos[i - 1].value);
        }
    }
    // The caller (score 10) is last of 56 ranked players and not on page 1.
    EXPECT_EQ(page1->selfInfo.rank, 56);
    EXPECT_EQ(page1->selfInfo.value, 10);
    EXPECT_EQ(page1->selfInfo.name, "Player_1");
    EXPECT_EQ(page1->selfInfo.pid, players[0].playerId);

    // 56 ranked players less the 50 on page 1 leave 6, ranks 51 to 56. From rank 3 down, rank r
    // belongs to Player_(57 - r), so the page runs from Player_6 with 60 points to Player_1 with
    // 10.
    const auto page2 = client.rank(late, 2);
    ASSERT_TRUE(page2);
    ASSERT_EQ(page2->rankInfos.size(), 6u);
    EXPECT_EQ(page2->rankInfos.front().rank, 51);
    EXPECT_EQ(page2->rankInfos.back().name, "Player_1");
    // The caller's own entry does not depend on the page asked for: rank 2 is reported along with
    // ranks 51 to 56.
    EXPECT_EQ(page2->selfInfo.rank, 2);

    // A player without a score has no place and is on no page.
    const auto idleView = client.rank(idle);
    // Rank 0 stands for having no place; real ranks start at 1.
    EXPECT_EQ(idleView->selfInfo.rank, 0);
    EXPECT_EQ(idleView->selfInfo.name, "Idle");
    std::set<std::string> names;
    // The last page is the one to look at: if players without a score were sorted to the end, Idle
    // would be entry 57 and show up here.
    const auto idlePage2 = client.rank(idle, 2);
    for (const auto& e : idlePage2->rankInfos) names.insert(e.name);
    EXPECT_EQ(names.count("Idle"), 0u);
}

TEST_P(GlomerServerTest, ForgedChecksumAndUnknownTokensAreRefused) {
    const std::string token = client.login("d", "Player_1").token;
    ASSERT_EQ(client.submit(token, 100), 100);

    // Built by hand and sent with postRaw(), because send() would sign it with a matching
    // checksum. The token presented is valid, so the checksum is the only thing wrong.
    MsgData forged;
    forged.cmd = SubmitScore;
    forged.content = R"({"content":99999})";
    forged.cc = 12345;
    EXPECT_EQ(errorCodeOf(client.postRaw(toText(forged), token)), code(Fault::WrongChecksum));
    // Signed for another token than the one presented.
    const std::string other = client.login("e", "Player_2").token;
    // Key, modulus and content are all right here and only the token differs, so the refusal shows
    // that the checksum is tied to the token that comes with the request.
    forged.cc =
        Checksum::checksum(other, forged.content, Checksum::digestText(ProtocolDefaults::kApiKey),
                           ProtocolDefaults::kChecksumModulus);
    EXPECT_EQ(errorCodeOf(client.postRaw(toText(forged), token)), code(Fault::WrongChecksum));

    // As long as a real token, 32 characters, but never handed out by a login.
    EXPECT_EQ(
        errorCodeOf(client.send(SubmitScore, forged.content, "0123456789abcdef0123456789abcdef")),
        code(Fault::UnknownToken));
    EXPECT_EQ(errorCodeOf(client.send(Rank, R"({"needSelfInfo":true,"page":1,"type":0})", "")),
              code(Fault::UnknownToken));
    EXPECT_EQ(client.rank(token)->selfInfo.value, 100);  // nothing forged got in
}

// Faults travel inside the reply body: the HTTP status stays 200 and the record's hpCode carries
// the 400.
TEST_P(GlomerServerTest, EveryFaultIsAnErrorRecord) {
    const std::string token = client.login("d", "Player_1").token;
    struct Case {
        const char* what;
        std::string body;
        Fault expected;
    };
    // The rows with cmd 0 and 304 are readable envelopes and fail on the command; those with 102
    // fail on the content, which is itself JSON text inside a JSON string. They carry cc 0, yet
    // the expected fault names the command or the payload, not the checksum. The last row is one
    // byte over the limit, 65537.
    const std::vector<Case> cases = {
        {"not JSON", "garbage", Fault::UnreadableEnvelope},
        {"not an object", "[1,2]", Fault::UnreadableEnvelope},
        {"cmd of the wrong type", R"({"cmd":"300","cc":0,"content":""})",
         Fault::UnreadableEnvelope},
        {"empty body", "", Fault::UnreadableEnvelope},
        {"heart beat", R"({"cmd":0,"cc":0,"content":""})", Fault::UnknownCommand},
        {"unused command", R"({"cmd":304,"cc":0,"content":"{}"})", Fault::UnknownCommand},
        {"login without uuid", R"({"cmd":102,"cc":0,"content":"{\"name\":\"x\"}"})",
         Fault::BadPayload},
        {"login payload not JSON", R"({"cmd":102,"cc":0,"content":"nope"})", Fault::BadPayload},
        {"body over 64 KiB", std::string(64 * 1024 + 1, ' '), Fault::BodyTooLarge},
    };
    for (const auto& c : cases) {
        const auto reply = client.postRaw(c.body, token);
        EXPECT_EQ(errorCodeOf(reply), code(c.expected)) << c.what;
        EXPECT_EQ(client.lastStatus, 200) << c.what;
    }
    const auto e = readErrorCode(client.postRaw("garbage")->content);
    EXPECT_EQ(e->hpCode, 400);
    EXPECT_FALSE(e->errMsg.empty());

    // A body of exactly 64 KiB is read (and is no envelope).
    EXPECT_EQ(errorCodeOf(client.postRaw(std::string(64 * 1024, ' '))),
              code(Fault::UnreadableEnvelope));

    // A chunked body that grows past the limit is cut off too.
    httplib::Client raw("127.0.0.1", server->port());
    // Kept outside the lambda because httplib calls it once for each piece of the body.
    size_t sent = 0;
    // No length is passed, so httplib sends the body chunked and the server cannot tell its size
    // from the headers.
    auto res = raw.Post(
        "/",
        [&](size_t, httplib::DataSink& sink) {
            const std::string chunk(16 * 1024, ' ');
            // Checked before each piece of 16 KiB: after 12 pieces 192 KiB are sent, so a 13th
            // follows and the body ends at 208 KiB. The 64 KiB limit is passed with the fifth
            // piece.
            if (sent >= 200 * 1024) {
                sink.done();
                // Returning false would make httplib cancel the request; done() is what ends the
                // body.
                return true;
            }
            sent += chunk.size();
            return sink.write(chunk.data(), chunk.size());
        },
        "application/json");
    ASSERT_TRUE(res);
    EXPECT_EQ(errorCodeOf(readMsgData(res->body)), code(Fault::BodyTooLarge));

    // Other paths and methods.
    auto get = raw.Get("/");
    ASSERT_TRUE(get);
    EXPECT_EQ(errorCodeOf(readMsgData(get->body)), code(Fault::NotFound));
}

TEST_P(GlomerServerTest, DisplayNamesAreTrimmedTo24Characters) {
    const std::string longChinese =
        "玩家一二三四五六七八九十一二三四五六七八九十一二三四五";  // 27 characters
    const std::string token = client.login("d", "  " + longChinese + " ").token;
    // Only players with a score are listed in rankInfos, so one point is needed before the name
    // can be read there.
    ASSERT_EQ(client.submit(token, 1), 1);
    const std::string shown = client.rank(token)->rankInfos.at(0).name;
    // Each of these characters takes three bytes in UTF-8, so 24 of them are 72 bytes. The spaces
    // in front must go before the cut; if they were counted, only 22 characters would be left.
    EXPECT_EQ(shown, longChinese.substr(0, 24 * 3));
    // An empty name is replaced.
    const std::string blank = client.login("b", "   ").token;
    // Read from selfInfo, since this player has no score and so no row on the board.
    EXPECT_EQ(client.rank(blank)->selfInfo.name, "Player");
    // Controls and direction overrides never reach the leaderboard.
    const std::string odd = client
                                .login("c",
                                       "\x1B[2J\0Bob\a\xE2\x80\xAE"
                                       "naem\xC2\x85"s)
                                .token;
    // Two points beat the single point of the first player, which puts this name at the top of the
    // board.
    ASSERT_EQ(client.submit(odd, 2), 2);
    // Only the control bytes go; the printable rest of the escape sequence, "[2J", stays. The s
    // suffix on the literal keeps the text after the NUL, which would otherwise end the string.
    EXPECT_EQ(client.rank(odd)->rankInfos.at(0).name, "[2JBobnaem");
}

TEST(DisplayName, CleansToValidUtf8OfAtMost24Characters) {
    struct Case {
        std::string in, out;
    };
    // Several rows pin the order of the steps. Controls go before the trim, or the spaces behind
    // them in the "edge" row would survive. They also go before the cut: four bells counted among
    // the 24 would leave only 20 letters. Invalid input gives one replacement character for each
    // bad byte, so the "sur" row has three. Some literals are split because a following letter
    // such as e would be read as part of the hex escape.
    const std::vector<Case> cases = {
        {"Player_1234", "Player_1234"},
        {"  padded\t\n", "padded"},
        {"\xE3\x80\x80wide space\xE3\x80\x80", "wide space"},
        {"abcdefghijklmnopqrstuvwxyz", "abcdefghijklmnopqrstuvwx"},
        {"bad\xFFutf8", "bad\xEF\xBF\xBDutf8"},
        {"cut\xE4\xB8", "cut\xEF\xBF\xBD\xEF\xBF\xBD"},            // truncated sequence
        {"over\xC0\xAFlong", "over\xEF\xBF\xBD\xEF\xBF\xBDlong"},  // overlong '/'
        {"sur\xED\xA0\x80rogate", "sur\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBDrogate"},
        {"emoji \xF0\x9F\x98\x80", "emoji \xF0\x9F\x98\x80"},
        {"", ""},
        // Controls and direction overrides are dropped, before the cut to 24.
        {"nul\0bel\aesc\x1B[31mdel\x7F"s, "nulbelesc[31mdel"},
        {"c1\xC2\x80\xC2\x9F"
         "end\xC2\xA0x",
         "c1end\xC2\xA0x"},
        {"in\ttab\nline", "intabline"},
        {"\x01\x02  edge \x03", "edge"},
        {"\xE2\x80\xAE"
         "evil\xE2\x80\xAA\xE2\x80\xAC\xE2\x81\xA6\xE2\x81\xA9ok",
         "evilok"},
        {"keep \xE2\x80\xA9\xE2\x80\xAF\xE2\x81\xA5", "keep \xE2\x80\xA9\xE2\x80\xAF\xE2\x81\xA5"},
        {"\a\a\a\aabcdefghijklmnopqrstuvwxyz", "abcdefghijklmnopqrstuvwx"},
    };
    for (const auto& c : cases) EXPECT_EQ(DisplayName::clean(c.in), c.out) << c.in;
}

TEST_P(GlomerServerTest, PlayersScoresAndTokensSurviveARestart) {
    const SVLoginRet a = client.login("a", "Player_A");
    const SVLoginRet b = client.login("b", "Player_B");
    ASSERT_EQ(client.submit(a.token, 700), 700);
    ASSERT_EQ(client.submit(b.token, 800), 800);
    // The old process must be gone before start() runs: the assignment below starts the new server
    // first and only then destroys the old object, and both use the same store.
    EXPECT_EQ(server->stop(), 0);

    server = start();
    // The fixture's client was built with the first server's port.
    ServerTestClient after(server->port());
    // One request checks two things: the old token is still accepted, and the answer 700 instead
    // of 650 shows that the best was kept.
    EXPECT_EQ(after.submit(a.token, 650), 700);
    const auto board = after.rank(a.token);
    ASSERT_TRUE(board);
    ASSERT_EQ(board->rankInfos.size(), 2u);
    EXPECT_EQ(board->rankInfos[0].name, "Player_B");
    EXPECT_EQ(board->selfInfo.rank, 2);
    // Comes last because a login replaces the token used above.
    EXPECT_EQ(after.login("a", "Player_A").playerId, a.playerId);
}

// Every byte of every file in `dir`.
std::string allBytes(const std::string& dir) {
    std::string out;
    // Looks only at entries directly in the folder and does not go down into subfolders.
    for (const auto& f : std::filesystem::directory_iterator(dir)) {
        std::ifstream in(f.path(), std::ios::binary);
        // The empty braces are the end-of-stream iterator, so the whole file is read, NUL bytes
        // included.
        out.append(std::istreambuf_iterator<char>(in), {});
    }
    return out;
}

// The mask leaves just the mode bits, so comparing for equality also fails on any permission
// beyond the expected ones.
std::filesystem::perms modeOf(const std::string& path) {
    return std::filesystem::status(path).permissions() & std::filesystem::perms::all;
}

TEST(GlomerServer, DataIsTheOwnersAndDeviceIdsAreStoredAsHashes) {
    using std::filesystem::perms;
    TempDir dir;
    // The test does not create this subfolder itself, so the mode checked below is the one it was
    // given when the server started.
    const std::string data = dir.path() + "/data";
    ServerProcess server(data, {"--rate-limit", "0"});
    ServerTestClient client(server.port());
    const SVLoginRet a = client.login("device-id-7f3e9a", "Player_A");
    ASSERT_EQ(client.submit(a.token, 40), 40);
    // The player must still be found by device id although only its hash is stored.
    EXPECT_EQ(client.login("device-id-7f3e9a", "Player_A").playerId, a.playerId);

    EXPECT_EQ(modeOf(data), perms::owner_all);
    // Checked while the server runs, because SQLite removes the -wal and -shm files when the last
    // connection closes.
    for (const char* file : {"/players.db", "/players.db-wal", "/players.db-shm"}) {
        ASSERT_TRUE(std::filesystem::exists(data + file)) << file;
        EXPECT_EQ(modeOf(data + file), perms::owner_read | perms::owner_write) << file;
    }
    // Stopped first so that the files no longer change while their raw bytes are searched.
    EXPECT_EQ(server.stop(), 0);
    EXPECT_EQ(allBytes(data).find("device-id-7f3e9a"), std::string::npos);
}

TEST(GlomerServer, ADatabaseWithDeviceIdsInClearIsMovedToHashes) {
    TempDir dir;
    const std::string db = dir.path() + "/players.db";
    {
        // The players table as earlier versions wrote it, left readable by all.
        sqlite3* h = nullptr;
        ASSERT_EQ(sqlite3_open(db.c_str(), &h), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(h,
                               "PRAGMA journal_mode=WAL;"
                               "CREATE TABLE players(id INTEGER PRIMARY KEY, uuid TEXT NOT NULL "
                               "UNIQUE, name TEXT NOT NULL, head TEXT NOT NULL DEFAULT '', "
                               "token_hash BLOB UNIQUE, best INTEGER, best_seq INTEGER, created "
                               "INTEGER NOT NULL);"
                               "CREATE INDEX players_by_best ON players(best DESC, best_seq, id) "
                               "WHERE best IS NOT NULL;"
                               "INSERT INTO players VALUES(4, 'old-device-5b1c', 'Player_Old', '', "
                               "NULL, 700, 1, 0), (9, 'other-device-88aa', 'Player_Two', '', "
                               "NULL, 300, 2, 0);",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
        // Closed before the server starts, so that the server is alone with the database.
        sqlite3_close(h);
        std::filesystem::permissions(db, std::filesystem::perms::others_read,
                                     std::filesystem::perm_options::add);
    }
    ServerProcess server(dir.path(), {"--rate-limit", "0"});
    ServerTestClient client(server.port());
    // The token column is NULL in both rows, so the player has to log in, and the id in clear must
    // lead to the converted row.
    const SVLoginRet old = client.login("old-device-5b1c", "Player_Old");
    EXPECT_EQ(old.playerId, 4);
    // 650 is below the 700 in the old row, so the answer shows that the best came along.
    EXPECT_EQ(client.submit(old.token, 650), 700);
    const auto board = client.rank(old.token);
    ASSERT_TRUE(board);
    ASSERT_EQ(board->rankInfos.size(), 2u);
    // Player 9 never logs in here but still ranks second with 300.
    EXPECT_EQ(board->rankInfos[1].pid, 9);
    // A new player gets an id above the highest one taken over, 9.
    EXPECT_GT(client.login("new-device", "Player_New").playerId, 9);
    // The read permission for others added above must be gone.
    EXPECT_EQ(modeOf(db), std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    EXPECT_EQ(server.stop(), 0);
    // The raw bytes are searched rather than the table, because SQLite can leave old content in
    // the file after a row has changed.
    const std::string bytes = allBytes(dir.path());
    EXPECT_EQ(bytes.find("old-device-5b1c"), std::string::npos);
    // This device never logged in, so its id must have been converted without waiting for a login.
    EXPECT_EQ(bytes.find("other-device-88aa"), std::string::npos);
}

// Moves on by one character after each hit, so overlapping matches count too: "aa" is found twice
// in "aaa".
size_t countOf(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

TEST_P(GlomerServerTest, AnErrorThatClosesTheConnectionReadsNothingMore) {
    // A request smuggled after a body the server gives up on must not be served.
    const std::string smuggled = "POST / HTTP/1.1\r\nHost: x\r\nContent-Length: 7\r\n\r\ngarbage";
    struct Case {
        const char* what;
        std::string request;
        Fault expected;
    };
    // Chunk sizes are hexadecimal: zz is no number, and 1000000 is 16777216 bytes, exactly 16 MiB,
    // so the following chunk of 16 bytes (hex 10) goes past it. Neither body has a closing zero
    // chunk, so the server has to give up in the middle.
    const std::vector<Case> cases = {
        {"broken chunk size",
         "POST / HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\n",
         Fault::UnreadableEnvelope},
        {"chunked body past 16 MiB",
         "POST / HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\n" +
             std::string("1000000\r\n") + std::string(0x1000000, ' ') + "\r\n10\r\n" +
             std::string(16, ' ') + "\r\n",
         Fault::BodyTooLarge},
    };
    for (const auto& c : cases) {
        const std::string reply = exchangeRaw(server->port(), c.request, smuggled);
        // One status line means one response: the request sent afterwards got no answer.
        EXPECT_EQ(countOf(reply, "HTTP/1.1 "), 1u) << c.what << "\n" << reply;
        EXPECT_NE(reply.find("Connection: close\r\n"), std::string::npos) << c.what;
        EXPECT_EQ(reply.find("Keep-Alive"), std::string::npos) << c.what;
        // The blank line ends the headers; the envelope starts four characters later.
        const size_t body = reply.find("\r\n\r\n");
        ASSERT_NE(body, std::string::npos) << c.what;
        EXPECT_EQ(errorCodeOf(readMsgData(reply.substr(body + 4))), code(c.expected)) << c.what;
    }
    // A healthy connection still carries several requests.
    const std::string twice = exchangeRaw(
        server->port(), smuggled,
        "POST / HTTP/1.1\r\nHost: x\r\nConnection: close\r\nContent-Length: 7\r\n\r\ngarbage");
    // Both bodies are the 7 bytes of "garbage", which is a fault but one read to its end, so the
    // connection stays usable. Only the second request asks to close it.
    EXPECT_EQ(countOf(twice, "HTTP/1.1 200"), 2u) << twice;
}

TEST(GlomerServer, TooManyRequestsFromOneClientAreRefused) {
    TempDir dir;
    ServerProcess server(dir.path(), {"--rate-limit", "5"});
    ServerTestClient client(server.port());
    int refused = 0;
    for (int i = 0; i < 12; ++i) {
        // The same body gives UnreadableEnvelope when it is let through, so the loop needs no
        // login and can tell the two outcomes apart.
        if (errorCodeOf(client.postRaw("garbage")) == code(Fault::TooManyRequests)) ++refused;
    }
    // A burst of 5 passes; at most a few more refill while the loop runs.
    EXPECT_GE(refused, 5);
    // 12 requests less the burst of 5 leave 7 refused if nothing refills; the lower bound of 5
    // allows for two refills.
    EXPECT_LE(refused, 7);
}

TEST(GlomerServer, KeyAndModulusAreFlags) {
    TempDir dir;
    ServerProcess server(dir.path(), {"--key", "another-key", "--modulus", "77777"});
    ServerTestClient wrongKey(server.port());
    ServerTestClient rightKey(server.port(), "another-key", 77777);
    // Login succeeds even for the client with the wrong key. Both clients then use this one token,
    // so the different outcomes come from key and modulus alone.
    const std::string token = wrongKey.login("d", "Player_1").token;
    EXPECT_EQ(errorCodeOf(wrongKey.send(SubmitScore, R"({"content":3})", token)),
              code(Fault::WrongChecksum));
    EXPECT_EQ(rightKey.submit(token, 3), 3);
}

TEST(GlomerServer, StageTimesAreLoggedAtStopOnlyWhenAskedFor) {
    for (const bool on : {true, false}) {
        TempDir dir;
        ServerProcess server(dir.path(), {"--stage-times", on ? "on" : "off"});
        ServerTestClient client(server.port());
        const std::string token = client.login("d", "Player_1").token;
        // The answers are the running best, 3, 9 and 9. With the login before them this makes the
        // four requests counted below.
        for (int score : {3, 9, 4}) EXPECT_GT(client.submit(token, score), 0);
        // The times are written at the stop, so the log is read only afterwards.
        ASSERT_EQ(server.stop(), 0);
        const std::string log = server.log();
        if (!on) {
            EXPECT_EQ(log.find("stage "), std::string::npos) << log;
            continue;
        }
        // Every request went through a worker; the three submissions through the store.
        for (const char* line : {"stage queue n=4 ", "stage store n=3 ", "stage reply n=4 "})
            EXPECT_NE(log.find(line), std::string::npos) << line << "\n" << log;
        // A write is timed when its completion runs, which for the last reply may be after
        // the client has read it and the stop has come: that one may be missing.
        for (const char* stage : {"write", "total"}) {
            // The space after the number keeps a longer one such as n=40 from matching.
            const std::string four = std::string("stage ") + stage + " n=4 ";
            const std::string three = std::string("stage ") + stage + " n=3 ";
            EXPECT_TRUE(log.find(four) != std::string::npos || log.find(three) != std::string::npos)
                << stage << "\n"
                << log;
        }
        // No shared ranking here.
        EXPECT_EQ(log.find("stage ranking"), std::string::npos) << log;
    }
}

TEST(GlomerServer, BadFlagsStopWithAnError) {
    // In turn: a port above 65535, a modulus of zero, an unknown flag, a flag without its value,
    // and a value that is neither on nor off.
    for (const char* flags :
         {"--port 70000", "--modulus 0", "--bogus 1", "--port", "--stage-times yes"}) {
        // The shell takes the redirection out, so a lone --port really is the last argument. If
        // the flags were accepted, the server would keep running and system() would not return.
        const std::string cmd = std::string(GLOMER_SERVER_BINARY) + " " + flags + " 2>/dev/null";
        EXPECT_NE(std::system(cmd.c_str()), 0) << flags;
    }
}

}  // namespace
