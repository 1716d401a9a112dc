// The server link's two callbacks and the plain request utility.
#include "game/net/HttpTool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "game/net/RoutineHost.h"
#include "game/net/UtilsWebRequest.h"
#include "support/FakeHttpServer.h"
#include "support/Fixture.h"

namespace {

using namespace std::chrono_literals;

// Polls until the condition holds and returns false on timeout, so callers must check the result.
// The condition is tested before the clock, so it runs at least once even with a limit of zero.
template <class F>
bool waitFor(F done, std::chrono::milliseconds limit = 10s) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(2ms);
    }
    return true;
}

// Counts how requests end. The counters are atomic and the body is guarded because the callbacks
// may run on another thread than the test's. The callbacks keep a pointer to this object, so it
// must stay in place until the last outcome has arrived.
struct Outcomes {
    std::atomic<int> responses{0}, failures{0}, writeErrors{0};
    std::mutex mutex;
    std::string body;
    void attach(HttpTool& t) {
        t.OnResponse = [this](bool ok, const std::optional<std::string>& b) {
            if (!ok) {
                ++failures;
                return;
            }
            std::lock_guard lock(mutex);
            body = b.value_or("<none>");
            ++responses;
        };
        t.OnWriteError = [this](const std::string&) { ++writeErrors; };
    }
    // Sums all three ways to end, so a wait for 1 also finishes when the wrong callback ran, and
    // the check after it then shows which one it was.
    int total() const { return responses + failures + writeErrors; }
};

TEST(HttpTool, EachOutcomeReachesExactlyOneCallback) {
    FakeHttpServer server;
    // Echoes the header and the body, so a single reply shows that the token went out as a bearer
    // header and that the text arrived unchanged.
    server.http().Post("/ok", [](const httplib::Request& req, httplib::Response& res) {
        res.set_content(req.get_header_value("Authorization") + "|" + req.body, "text/plain");
    });
    server.http().Post("/empty", [](const httplib::Request&, httplib::Response& res) {
        res.set_content("", "text/plain");
    });
    server.http().Post("/500",
                       [](const httplib::Request&, httplib::Response& res) { res.status = 500; });
    server.start();

    {
        HttpTool tool;
        Outcomes o;
        o.attach(tool);
        tool.Post(server.url("/ok"), "{\"cmd\":300}", "tok");
        ASSERT_TRUE(waitFor([&] { return o.total() == 1; }));
        EXPECT_EQ(o.responses, 1);
        EXPECT_EQ(o.body, "Bearer tok|{\"cmd\":300}");
    }
    {
        HttpTool tool;
        Outcomes o;
        o.attach(tool);
        tool.Post(server.url("/empty"), "{}");
        ASSERT_TRUE(waitFor([&] { return o.total() == 1; }));
        EXPECT_EQ(o.responses, 1);
        EXPECT_EQ(o.body, "");
    }
    {
        // An error status is a write error, not a failed response.
        HttpTool tool;
        Outcomes o;
        o.attach(tool);
        tool.Post(server.url("/500"), "{}");
        ASSERT_TRUE(waitFor([&] { return o.total() == 1; }));
        EXPECT_EQ(o.writeErrors, 1);
    }
    {
        // A request that cannot start fails on the caller's thread before Post returns.
        HttpTool tool;
        Outcomes o;
        o.attach(tool);
        Log::clearErrors();
        tool.Post("file:///etc/passwd", "{}");
        // There is no wait here: the failure must already be counted when Post returns.
        EXPECT_EQ(o.failures, 1);
        EXPECT_EQ(o.total(), 1);
        EXPECT_GE(Log::errorCount(), 1u);
    }
}

TEST(HttpTool, NoCallbackRunsAfterTheToolIsGone) {
    SilentPort silent;
    // Declared outside the block so that it outlives the tool; a late callback would still find
    // its counters and be noticed.
    Outcomes o;
    {
        HttpTool tool;
        o.attach(tool);
        tool.Post(silent.url(), "{}");
        tool.Post(silent.url(), "{}");
        // Both requests are still open when the block ends, so the tool is destroyed in the middle
        // of its work.
        EXPECT_EQ(tool.InFlight(), 2u);
    }
    // Gives a late callback time to show itself before the count is checked.
    std::this_thread::sleep_for(100ms);
    EXPECT_EQ(o.total(), 0);
}

TEST(HttpTool, ByteToStringKeepsValidUtf8AndReplacesTheRest) {
    EXPECT_EQ(HttpTool::ByteToString("{\"name\":\"玩家\"}"), "{\"name\":\"玩家\"}");
    // The literal is split because the letter b is a hex digit and would be read as part of the
    // escape. The bad byte becomes U+FFFD, which is EF BF BD in UTF-8.
    EXPECT_EQ(HttpTool::ByteToString("a\xFF"
                                     "b"),
              "a\xEF\xBF\xBD"
              "b");
    // A three-byte character cut after two bytes gives two replacement marks, one for each byte
    // left over.
    EXPECT_EQ(HttpTool::ByteToString("\xE7\x8E"), "\xEF\xBF\xBD\xEF\xBF\xBD");
    EXPECT_EQ(HttpTool::ByteToString(std::string("a\0b", 3)), std::string("a\0b", 3));
}

class UtilsWebRequestTest : public WorldTest {
protected:
    // Steps frames until `done` (the callback runs inside a frame).
    template <class F>
    bool stepUntil(F done) {
        // The frame runs before the check, so at least one frame passes on each call, and the
        // pause between polls leaves the network time to work.
        return waitFor([&] {
            step();
            return done();
        });
    }
};

// The callback runs inside Get itself, so the caller must be ready for it before Get returns. No
// routine host is created for a request that never starts.
TEST_F(UtilsWebRequestTest, AnEmptyAddressCallsBackAtOnceWithoutARoutine) {
    bool called = false;
    UtilsWebRequest::Get(
        "", [&](bool ok, const std::optional<std::string>& error, const WebBody* body) {
            called = true;
            EXPECT_FALSE(ok);
            EXPECT_EQ(error, "url == null");
            EXPECT_EQ(body, nullptr);
        });
    EXPECT_TRUE(called);
    EXPECT_FALSE(RoutineHost::exists());
}

TEST_F(UtilsWebRequestTest, RepliesArriveOnTheMainThreadInAFrame) {
    FakeHttpServer server;
    server.http().Get("/table", [](const httplib::Request& req, httplib::Response& res) {
        res.set_content("rows for " + req.get_header_value("X-Asked-By"), "text/plain");
    });
    server.http().Post("/form", [](const httplib::Request& req, httplib::Response& res) {
        res.set_content(req.body, "text/plain");
    });
    server.http().Get("/gone", [](const httplib::Request&, httplib::Response& res) {
        res.status = 404;
        res.set_content("missing page", "text/plain");
    });
    server.start();
    const auto mainThread = std::this_thread::get_id();

    struct Seen {
        int calls = 0;
        bool ok = false;
        std::optional<std::string> error;
        std::optional<std::string> text;
    };
    // Makes a callback that writes into one Seen, which must outlive the request. The text is set
    // only when a body is handed over, so an empty optional later means that no body came.
    const auto record = [&](Seen& s) {
        return [&s, mainThread](bool ok, const std::optional<std::string>& error,
                                const WebBody* body) {
            EXPECT_EQ(std::this_thread::get_id(), mainThread);
            ++s.calls;
            s.ok = ok;
            s.error = error;
            if (body) s.text = body->text();
        };
    };
    Seen table, form, gone, refused;
    UtilsWebRequest::Get(server.url("/table"), record(table),
                         [](Http::Request& r) { r.headers.emplace_back("X-Asked-By", "promo"); });
    // The space becomes a plus sign and the ampersand %26; left as it is, the ampersand would
    // start a new field.
    UtilsWebRequest::PostForm(server.url("/form"), {{"a", "1 2"}, {"b", "x&y"}}, record(form));
    UtilsWebRequest::Get(server.url("/gone"), record(gone));
    UtilsWebRequest::Get(closedPortUrl(), record(refused));
    EXPECT_EQ(table.calls, 0);  // nothing before a frame has run
    // Waits on the call counts and not on success, because two of the four requests are meant to
    // fail.
    ASSERT_TRUE(
        stepUntil([&] { return table.calls && form.calls && gone.calls && refused.calls; }));

    EXPECT_TRUE(table.ok);
    EXPECT_EQ(table.error, std::nullopt);
    EXPECT_EQ(table.text, "rows for promo");
    EXPECT_EQ(form.text, "a=1+2&b=x%26y");
    EXPECT_FALSE(gone.ok);
    EXPECT_EQ(gone.error, "HTTP status 404");
    EXPECT_EQ(gone.text, "missing page");  // the error page is readable
    EXPECT_FALSE(refused.ok);
    EXPECT_TRUE(refused.error.has_value());
    EXPECT_EQ(refused.text, std::nullopt);
    // Two more frames would bring out a second call for the same request. The sum of 4 means one
    // call each, and no routine may be left running.
    step(2);
    EXPECT_EQ(table.calls + form.calls + gone.calls + refused.calls, 4);
    EXPECT_EQ(RoutineHost::inst().RunningCount(), 0u);
}

}  // namespace
