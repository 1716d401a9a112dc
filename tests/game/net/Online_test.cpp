// The entry against the real game server and against servers that fail in
// every way: login at start, the leaderboard, score submission, and what a
// failure leaves behind (one OnErrorRet, the pending score kept and sent
// after the next successful login).
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "engine/core/JsonRecord.h"
#include "engine/core/Settings.h"
#include "engine/platform/Platform.h"
#include "game/frame/EventBroader.h"
#include "game/frame/GameMgr.h"
#include "game/frame/GlomerEntry.h"
#include "game/net/HttpTool.h"
#include "game/net/ServerMsg.h"
#include "protocol/SVLogin.h"
#include "protocol/SVRank.h"
#include "support/FakeHttpServer.h"
#include "support/ServerProcess.h"
#include "tests/game/net/NetFixture.h"
#include "tests/server/ServerTestClient.h"

namespace {

using namespace std::chrono_literals;

// Runs a whole entry in the scene and moves it on frame by frame. Replies are handled only while
// frames run, so each test sends something, steps until the effect shows, and then looks at the
// managers and at the two counters fed by the entry's callbacks.
class OnlineTest : public NetTest {
protected:
    TempDir data;
    // Declared before the server so that it is destroyed after it: members go in reverse order,
    // and the process must not lose its folder while it runs.
    TempDir serverData;
    std::unique_ptr<ServerProcess> server;
    GlomerEntry* entry = nullptr;
    int errorRets = 0;
    int loginRets = 0;

    void SetUp() override {
        NetTest::SetUp();
        Platform::setDataFolder(data.path());
        // Writing to a socket the other side has closed raises this signal, which by default ends
        // the process. When it is ignored, the write just returns an error.
        signal(SIGPIPE, SIG_IGN);
    }
    void TearDown() override {
        Scene::get().clear();
        // Idle keep-alive connections would hold the server's stop back.
        Http::get().shutdown();
        NetTest::TearDown();
    }

    // Started on first use and then kept for the rest of the test, so a second entry meets the
    // same server with the scores already on it.
    ServerProcess& realServer() {
        if (!server)
            server = std::make_unique<ServerProcess>(serverData.path(),
                                                     std::vector<std::string>{"--rate-limit", "0"});
        return *server;
    }

    // A fresh entry talking to `url`; its login goes out in the first frame.
    void startEntry(const std::string& url) {
        // Drops the managers but not the stored settings. A test that wants a score to reach the
        // new entry must therefore save it first, and one that sets manager state without saving
        // must do so after this call.
        Disposers::disposeAll();  // a fresh launch
        Scene::get().clear();
        // Zeroed after the old scene is cleared, so that whatever the old entry raises on its way
        // out is not counted for the new one.
        errorRets = 0;
        loginRets = 0;
        entry = Scene::get().createNode("GlomerEntry")->addComponent<GlomerEntry>();
        entry->serverUrl = url;
        entry->OnErrorRet.add([this] { ++errorRets; });
        entry->OnGetLoginRet = [this](const SVLoginRet&) { ++loginRets; };
    }

    // Runs frames until `done` or the time is up.
    template <class F>
    bool runUntil(F done, std::chrono::milliseconds limit = 15s) {
        const auto end = std::chrono::steady_clock::now() + limit;
        // Steps before it checks, so at least one frame runs even when the condition already
        // holds.
        while (true) {
            step();
            if (done()) return true;
            if (std::chrono::steady_clock::now() > end) return false;
            std::this_thread::sleep_for(2ms);
        }
    }
    // A few more frames, for whatever might still arrive.
    void settle() {
        // Twenty frames with 5 ms between them, so at least 100 ms for a reply or a second error
        // to arrive.
        for (int i = 0; i < 20; ++i) {
            step();
            std::this_thread::sleep_for(5ms);
        }
    }

    // Asks for the manager on each call, so it stays right after startEntry has disposed the old
    // one.
    const ZelServerUserData& user() { return ZelServerDataMgr::inst().user; }
    // Needs a handled login reply, since the server data is null before that.
    std::string token() { return LoginManager::inst().GetServerData<SVLoginRet>()->token; }
};

TEST_F(OnlineTest, LoginAtStartThenScoresAndTheLeaderboard) {
    startEntry(realServer().url());
    ASSERT_TRUE(runUntil([&] { return LoginManager::inst().isLogin; }));
    EXPECT_EQ(loginRets, 1);
    EXPECT_EQ(token().size(), 32u);

    GlomerEntry::gameMgr->UploadScore(700, GameMgr::ModeType::Endless);
    ASSERT_TRUE(runUntil([&] { return user().localScore == 700; }));
    GlomerEntry::gameMgr->UploadScore(400,
                                      GameMgr::ModeType::Endless);  // the server keeps the best
    // The 400 changes nothing that could be waited for, so the wait is for the exchange to end.
    // Both conditions are needed: a reply may have left the tool and still be queued in the entry.
    ASSERT_TRUE(runUntil(
        [&] { return GlomerEntry::httpTool->InFlight() == 0 && entry->pendingMsgs() == 0; }));
    settle();
    EXPECT_EQ(user().localScore, 700);

    // Two queries in one frame: two replies, each handled.
    std::vector<SVRankRet> boards;
    entry->OnGetRankRet = [&](const SVRankRet& r) { boards.push_back(r); };
    RankMananger::SendRankQuery();
    RankMananger::SendRankQuery();
    ASSERT_TRUE(runUntil([&] { return boards.size() == 2; }));
    const SVRankRet& b = boards[0];
    ASSERT_EQ(b.rankInfos.size(), 1u);
    EXPECT_EQ(b.rankInfos[0].value, 700);
    EXPECT_EQ(b.selfInfo.rank, 1);
    // The board shows the name sent at login, which is built from the guest number.
    EXPECT_EQ(b.selfInfo.name,
              "Player_" + std::to_string(TouristMananger::inst().CurrentTourist().nid));
    EXPECT_EQ(errorRets, 0);
    EXPECT_EQ(Log::errorCount(), 0u);
}

TEST_F(OnlineTest, APendingScoreIsSentAgainAfterLogin) {
    // The confirmed best comes first and the waiting score second. It has to be saved, because
    // startEntry disposes the manager that holds it.
    ZelServerDataMgr::inst().user = {500, 900};
    ZelServerDataMgr::inst().Save();
    startEntry(realServer().url());
    ASSERT_TRUE(runUntil([&] { return user().localScore == 900; }));
    EXPECT_EQ(user().unUpdateScore, 0);
    // A second client asks the server itself with the player's token, so the 900 is read from the
    // server and not from the game's own state.
    ServerTestClient check(realServer().port());
    EXPECT_EQ(check.rank(token())->selfInfo.value, 900);

    // Nothing waits above the confirmed best: the login sends nothing more.
    // (The login's own exchange may still be closing when its reply is handled.)
    startEntry(realServer().url());
    ASSERT_TRUE(runUntil([&] { return LoginManager::inst().isLogin; }));
    EXPECT_FALSE(ZelServerDataMgr::inst().SubmissionInFlight());
    // Only with the login's own exchange finished does an empty tool afterwards prove that no
    // submission followed.
    ASSERT_TRUE(GlomerEntry::httpTool->WaitIdle(5000));
    settle();
    EXPECT_EQ(GlomerEntry::httpTool->InFlight(), 0u);
}

TEST_F(OnlineTest, EveryFailureRaisesOnErrorRetOnceAndKeepsThePendingScore) {
    SilentPort silent;
    FakeHttpServer fake;
    fake.http().Post("/garbage", [](const httplib::Request&, httplib::Response& res) {
        res.set_content("<html>not an envelope", "text/html");
    });
    fake.http().Post("/huge", [](const httplib::Request&, httplib::Response& res) {
        // Announces 100,000,000 bytes but makes them in parts of at most 64 KiB, so the server
        // never holds the body and the client has to stop reading by itself.
        res.set_content_provider(
            100'000'000, "application/json", [](size_t, size_t length, httplib::DataSink& sink) {
                const std::string part(std::min<size_t>(length, 64 * 1024), '{');
                return sink.write(part.data(), part.size());
            });
    });
    fake.http().Post("/error", [](const httplib::Request&, httplib::Response& res) {
        res.set_content(
            R"({"cmd":1,"cc":0,"content":"{\"hpCode\":401,\"errCode\":1004,\"errMsg\":\"unknown login token\"}"})",
            "application/json");
    });
    fake.http().Post("/badpayload", [](const httplib::Request&, httplib::Response& res) {
        res.set_content(R"({"cmd":301,"cc":0,"content":"oops"})", "application/json");
    });
    fake.start();

    struct Case {
        const char* what;
        std::string url;
        const char* logged;
    };
    // Each case pairs an address with a piece of text that must appear in the log, so the failure
    // is not just noticed but reported for the right reason.
    const std::vector<Case> cases = {
        {"no server", closedPortUrl(), "http:"},
        {"a server that never answers", silent.url(), "http:"},
        {"a garbage body", fake.url("/garbage"), "server reply"},
        {"a 100 MB body", fake.url("/huge"), "larger than"},
        {"an error record", fake.url("/error"), "错误：(1004)unknown login token"},
    };
    // Shortened because the case with the silent server ends only when the request times out.
    Settings::get().setInt(Http::kTimeoutSetting, 300);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Log::clearErrors();
        // Set again for each case, since the one before ends with 900 confirmed and nothing
        // waiting.
        ZelServerDataMgr::inst().user = {500, 900};
        ZelServerDataMgr::inst().Save();
        startEntry(c.url);
        ASSERT_TRUE(runUntil([&] { return errorRets > 0; }));
        // The wait above stops at the first error; these frames let a second one show, so that
        // exactly one is proved.
        settle();
        EXPECT_EQ(errorRets, 1);
        EXPECT_FALSE(LoginManager::inst().isLogin);
        bool logged = false;
        for (const auto& e : Log::errors())
            logged = logged || e.find(c.logged) != std::string::npos;
        EXPECT_TRUE(logged) << c.logged;

        // The pending score survives (in memory and stored) and goes out after the next login.
        EXPECT_EQ(user().unUpdateScore, 900);
        // Loads the stored state over the one in memory, so the check after it speaks for the
        // settings.
        ZelServerDataMgr::inst().Init();
        EXPECT_EQ(user().unUpdateScore, 900);
        // The same entry is pointed at a working server, and only a login is sent. That the
        // waiting score reaches zero shows that the login reply itself sets off the submission.
        entry->serverUrl = realServer().url();
        LoginManager::inst().Login();
        ASSERT_TRUE(runUntil([&] { return user().unUpdateScore == 0; }));
        EXPECT_EQ(user().localScore, 900);
        EXPECT_EQ(errorRets, 1);
    }

    // An unreadable confirmation does not overwrite the confirmed best.
    startEntry(fake.url("/badpayload"));
    // Set after startEntry, which would have dropped it. No frame runs from here on, so the
    // entry's own login does not interfere, and the error counted comes from the message handed in
    // below.
    ZelServerDataMgr::inst().user = {700, 0};
    errorRets = 0;
    entry->excuteMsg(MsgData{301, 0, "oops"});
    EXPECT_EQ(user().localScore, 700);
    EXPECT_EQ(errorRets, 1);
}

// The first reply has the wrong types for its fields, the second the right types but an empty
// token. Both must count as one error, without reaching the login callback.
TEST_F(OnlineTest, ALoginReplyWithoutATokenIsAFailedLogin) {
    FakeHttpServer fake;
    fake.http().Post("/types", [](const httplib::Request&, httplib::Response& res) {
        res.set_content(
            R"({"cmd":103,"cc":0,"content":"{\"playerId\":\"7\",\"token\":12345,\"isActivaty\":1}"})",
            "application/json");
    });
    fake.http().Post("/empty", [](const httplib::Request&, httplib::Response& res) {
        res.set_content(R"({"cmd":103,"cc":0,"content":"{\"playerId\":7,\"token\":\"\"}"})",
                        "application/json");
    });
    fake.start();
    for (const char* path : {"/types", "/empty"}) {
        SCOPED_TRACE(path);
        startEntry(fake.url(path));
        ASSERT_TRUE(runUntil([&] { return errorRets > 0; }));
        settle();
        EXPECT_EQ(errorRets, 1);
        EXPECT_EQ(loginRets, 0);
        EXPECT_FALSE(LoginManager::inst().isLogin);
    }
}

// The submission is answered with another login reply, and a login reply sends the waiting score.
// Unless the game remembers that a submission is still open, the two would follow each other
// without end.
TEST_F(OnlineTest, AWaitingScoreIsSentOncePerLoginUntilItIsAnswered) {
    // A server that answers every request with a fresh login.
    FakeHttpServer fake;
    std::atomic<int> logins{0}, submissions{0};
    fake.http().Post("/", [&](const httplib::Request& req, httplib::Response& res) {
        MsgData m;
        JsonRecord::fromText(req.body, m, "request");
        // The choice yields the counter itself and not a copy, so the increment lands on the
        // chosen one. Both are atomic because this handler runs on the server's thread.
        ++(m.cmd == static_cast<int32_t>(GlomerEntry::MsgType::Login) ? logins : submissions);
        res.set_content(R"({"cmd":103,"cc":0,"content":"{\"playerId\":7,\"token\":\"abc\"}"})",
                        "application/json");
    });
    fake.start();
    ZelServerDataMgr::inst().user = {500, 900};
    ZelServerDataMgr::inst().Save();
    startEntry(fake.url());
    // Two replies are due, one to the login and one to the submission. The hundred frames after
    // them give an endless exchange time to show as higher counts.
    ASSERT_TRUE(runUntil([&] { return loginRets >= 2; }));
    for (int i = 0; i < 5; ++i) settle();
    EXPECT_EQ(logins.load(), 1);
    EXPECT_EQ(submissions.load(), 1);
    EXPECT_EQ(loginRets, 2);
    EXPECT_EQ(user().unUpdateScore, 900);  // never confirmed, still waiting

    // Once the submission is answered, the next login sends it again, once.
    ZelServerDataMgr::inst().SubmissionAnswered();
    LoginManager::inst().Login();
    ASSERT_TRUE(runUntil([&] { return loginRets >= 4; }));
    for (int i = 0; i < 5; ++i) settle();
    EXPECT_EQ(logins.load(), 2);
    EXPECT_EQ(submissions.load(), 2);
}

TEST_F(OnlineTest, LeaderboardNamesAreCleanedBeforeTheGameSeesThem) {
    startEntry(ServerMsg::kOffline);
    std::vector<SVRankRet> boards;
    entry->OnGetRankRet = [&](const SVRankRet& r) { boards.push_back(r); };
    SVRankRet ret;
    ret.rankInfos.resize(2);
    // Holds an escape byte, a bell and U+202E, which turns the writing direction. Only these are
    // removed, so the printable "[31m" stays. The literal is split because the e of "evil" would
    // be read as part of the hex escape.
    ret.rankInfos[0].name =
        "\x1B[31mRed\a\xE2\x80\xAE"
        "evil";
    ret.rankInfos[1].name = "Player_12";
    // The length of 6 is given because the zero byte would otherwise end the text after "me". The
    // last two bytes are one control character, U+009B, so cleaning has to look at characters and
    // not at single bytes.
    ret.selfInfo.name = std::string("me\0\x7F\xC2\x9B", 6);
    entry->excuteMsg(
        MsgData{static_cast<int32_t>(GlomerEntry::MsgType::RankRet), 0, JsonRecord::toText(ret)});
    // No frame has run, so the board is delivered before excuteMsg returns.
    ASSERT_EQ(boards.size(), 1u);
    EXPECT_EQ(boards[0].rankInfos[0].name, "[31mRedevil");
    EXPECT_EQ(boards[0].rankInfos[1].name, "Player_12");
    EXPECT_EQ(boards[0].selfInfo.name, "me");
}

TEST_F(OnlineTest, TheEndOfAnEndlessRunSubmitsABetterScore) {
    startEntry(realServer().url());
    ASSERT_TRUE(runUntil([&] { return LoginManager::inst().isLogin; }));
    GameMgr& game = *GlomerEntry::gameMgr;
    game.mode = GameMgr::ModeType::Endless;
    game.score = 650;
    // The entry learns of the finished run through this event, and the mode and the score must be
    // set before it is raised.
    EventBroader::inst().BroadEvent(GameMgr::OnGameOver, false);
    EXPECT_EQ(user().unUpdateScore, 650);  // waits until the server confirms it
    ASSERT_TRUE(runUntil([&] { return user().localScore == 650 && user().unUpdateScore == 0; }));

    // Not better than the confirmed best: recorded, not sent.
    game.score = 650;
    EventBroader::inst().BroadEvent(GameMgr::OnGameOver, false);
    EXPECT_EQ(user().unUpdateScore, 650);
    EXPECT_EQ(GlomerEntry::httpTool->InFlight(), 0u);

    // Offline, a better score waits (stored) for the next login.
    LoginManager::inst().isLogin = false;
    game.score = 800;
    EventBroader::inst().BroadEvent(GameMgr::OnGameOver, false);
    EXPECT_EQ(GlomerEntry::httpTool->InFlight(), 0u);
    // Reads the stored state back, so the 800 must have been saved when the run ended and not only
    // kept in memory.
    ZelServerDataMgr::inst().Init();
    EXPECT_EQ(user().unUpdateScore, 800);
    game.mode = GameMgr::ModeType::Lvl;
}

TEST_F(OnlineTest, OfflineRunsSendNothingAndTheLoginFailsAtOnce) {
    startEntry(ServerMsg::kOffline);
    settle();
    EXPECT_FALSE(LoginManager::inst().isLogin);
    EXPECT_EQ(errorRets, 1);  // the unsent login, so that the loading screen goes on
    // Being offline is a chosen setting, so the failed login is raised but not logged, unlike the
    // server that cannot be reached.
    EXPECT_EQ(Log::errorCount(), 0u);
}

}  // namespace
