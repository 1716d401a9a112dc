// The engine's HTTP client against servers inside the test: what a reply,
// an error status, a huge or endless body, a hang and a refused address become.
#include "engine/net/Http.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>

#include "engine/core/Settings.h"
#include "support/FakeHttpServer.h"

namespace {

using namespace std::chrono_literals;

// Sends and waits for the completion (at most `wait`).
std::optional<Http::Reply> fetch(Http::Request r, std::chrono::milliseconds wait = 15s) {
    // The callback shares ownership of the promise, so a completion that arrives after the wait
    // below has run out still has a live promise to fill, although this function has returned.
    auto promise = std::make_shared<std::promise<Http::Reply>>();
    auto future = promise->get_future();
    std::string error;
    // An id of 0 means the request was turned down at once: `error` holds the reason and no
    // completion will follow, so waiting on the future would just use up the whole wait.
    if (Http::get().send(
            std::move(r), [promise](Http::Reply&& rep) { promise->set_value(std::move(rep)); },
            error) == 0) {
        ADD_FAILURE() << "not sent: " << error;
        return std::nullopt;
    }
    // Running out of time records no failure here and does not cancel the request; callers turn
    // the empty result into a failure with ASSERT_TRUE.
    if (future.wait_for(wait) != std::future_status::ready) return std::nullopt;
    return future.get();
}

Http::Request post(const std::string& url, const std::string& body) {
    Http::Request r;
    r.method = "POST";
    r.url = url;
    r.body = body;
    r.contentType = "application/x-www-form-urlencoded";
    return r;
}

// googletest builds a new fixture for each test, so routes added in one test do not reach the
// next. A test adds its routes first and then starts the server.
class HttpTest : public ::testing::Test {
protected:
    FakeHttpServer server;
};

TEST_F(HttpTest, PostsTheBodyAndHeadersAndReadsTheReply) {
    // The handler fills these while it serves the request, so they are read after fetch() has
    // brought the reply back.
    std::string seenBody, seenAuth, seenType;
    server.http().Post("/", [&](const httplib::Request& req, httplib::Response& res) {
        seenBody = req.body;
        seenAuth = req.get_header_value("Authorization");
        seenType = req.get_header_value("Content-Type");
        res.set_content("{\"cmd\":103}", "application/json");
    });
    server.start();
    Http::Request r = post(server.url(), "{\"cmd\":102}");
    r.headers = {{"Authorization", "Bearer abc"}};
    const auto reply = fetch(r);
    ASSERT_TRUE(reply);
    EXPECT_TRUE(reply->ok) << reply->error;
    EXPECT_EQ(reply->status, 200);
    EXPECT_EQ(reply->body, "{\"cmd\":103}");
    EXPECT_EQ(seenBody, "{\"cmd\":102}");
    EXPECT_EQ(seenAuth, "Bearer abc");
    EXPECT_EQ(seenType, "application/x-www-form-urlencoded");
}

TEST_F(HttpTest, RepliesOfEveryShape) {
    // Exactly the cap, to pin the limit as inclusive: a body of this size must still arrive whole.
    const std::string big(Http::kMaxReplyBytes, 'x');
    server.http().Get("/empty", [](const httplib::Request&, httplib::Response& res) {
        res.set_content("", "text/plain");
    });
    server.http().Get("/error", [](const httplib::Request&, httplib::Response& res) {
        res.status = 500;
        res.set_content("broken", "text/plain");
    });
    server.http().Get("/chunked", [](const httplib::Request&, httplib::Response& res) {
        res.set_chunked_content_provider("text/plain", [](size_t offset, httplib::DataSink& sink) {
            // `offset` counts the bytes sent so far: calls at 0, 1000 and 2000 each write 1000
            // bytes, and the call at 3000 ends the body, which gives the 3000 expected below.
            if (offset >= 3000) {
                sink.done();
                return true;
            }
            const std::string part(1000, 'a');
            return sink.write(part.data(), part.size());
        });
    });
    server.http().Get("/cap", [&](const httplib::Request&, httplib::Response& res) {
        res.set_content(big, "text/plain");
    });
    // 100 MB announced, sent lazily: the client must give up without reading it.
    server.http().Get("/huge", [](const httplib::Request&, httplib::Response& res) {
        res.set_content_provider(
            100'000'000, "text/plain", [](size_t, size_t length, httplib::DataSink& sink) {
                // `length` is what remains of the announced size, so the piece is cut to it and
                // the provider cannot write past the announced end.
                const std::string part(std::min<size_t>(length, 64 * 1024), 'z');
                return sink.write(part.data(), part.size());
            });
    });
    // No length, and more than the cap.
    server.http().Get("/endless", [](const httplib::Request&, httplib::Response& res) {
        res.set_chunked_content_provider("text/plain", [](size_t, httplib::DataSink& sink) {
            const std::string part(64 * 1024, 'e');
            // done() is not called, so the body ends when a write fails, once the client has hung
            // up.
            return sink.write(part.data(), part.size());
        });
    });
    server.http().Get("/loop", [&](const httplib::Request&, httplib::Response& res) {
        // Redirects to itself, so the client has to stop following at some point and report the
        // 302 as a failure.
        res.set_redirect(server.url("/loop"));
    });
    server.http().Get("/tofile", [](const httplib::Request&, httplib::Response& res) {
        res.set_redirect("file:///etc/passwd");
    });
    server.start();

    struct Case {
        const char* path;
        bool ok;
        long status;
        // Compared when it is above 0 or the case succeeds; for a failed case, 0 means the size is
        // not checked.
        size_t bodySize;
        // An empty string is found in any text, so it demands nothing of the wording.
        const char* errorPart;
    };
    const std::vector<Case> cases = {
        {"/empty", true, 200, 0, ""},
        {"/error", false, 500, 6, "HTTP status 500"},
        {"/chunked", true, 200, 3000, ""},
        {"/cap", true, 200, Http::kMaxReplyBytes, ""},
        {"/huge", false, 200, 0, "larger than 1024 KiB"},
        {"/endless", false, 200, 0, "larger than 1024 KiB"},
        {"/loop", false, 302, 0, "redirect"},
        {"/tofile", false, 302, 0, ""},
        {"/missing", false, 404, 0, "HTTP status 404"},
    };
    for (const Case& c : cases) {
        Http::Request r;
        r.url = server.url(c.path);
        const auto reply = fetch(r);
        ASSERT_TRUE(reply) << c.path;
        EXPECT_EQ(reply->ok, c.ok) << c.path << ": " << reply->error;
        EXPECT_EQ(reply->status, c.status) << c.path;
        if (c.bodySize > 0 || c.ok) {
            EXPECT_EQ(reply->body.size(), c.bodySize) << c.path;
        }
        EXPECT_NE(reply->error.find(c.errorPart), std::string::npos)
            << c.path << ": " << reply->error;
        // A reply has an error text exactly when it failed. For "/tofile", whose expected text is
        // empty, this is the check that some error is given.
        EXPECT_EQ(reply->ok, reply->error.empty()) << c.path;
    }
}

TEST(Http, AHangingServerTimesOutAndANoServerFails) {
    SilentPort silent;
    Http::Request r = post(silent.url(), "{}");
    r.timeoutMs = 300;
    const auto start = std::chrono::steady_clock::now();
    const auto hung = fetch(r);
    ASSERT_TRUE(hung);
    EXPECT_FALSE(hung->ok);
    EXPECT_EQ(hung->status, 0);
    // The bound lies well above the request's own 300 ms but below the default of 10 s, so a
    // client that ignored `timeoutMs` would fail here.
    EXPECT_LT(std::chrono::steady_clock::now() - start, 5s);

    const auto refused = fetch(post(closedPortUrl(), "{}"));
    ASSERT_TRUE(refused);
    EXPECT_FALSE(refused->ok);
    EXPECT_EQ(refused->status, 0);
    EXPECT_FALSE(refused->error.empty());
}

TEST(Http, OnlyHttpAndHttpsAddressesAreSent) {
    // The last address has an accepted scheme but an unclosed IPv6 bracket: the scheme alone does
    // not get a request sent.
    for (const char* url : {"", "file:///etc/passwd", "ftp://example.org/", "gopher://x/",
                            "/local/path", "http://[::1"}) {
        std::string error;
        bool called = false;
        Http::Request r;
        r.url = url;
        EXPECT_EQ(Http::get().send(
                      r, [&](Http::Reply&&) { called = true; }, error),
                  0u)
            << url;
        EXPECT_FALSE(error.empty()) << url;
        EXPECT_FALSE(called);
    }
}

TEST(Http, TheTimeOutIsASetting) {
    EXPECT_EQ(Http::timeoutMs(), 10000);
    Settings::get().setInt(Http::kTimeoutSetting, 250);
    EXPECT_EQ(Http::timeoutMs(), 250);
    Settings::get().setInt(Http::kTimeoutSetting, -5);  // absurd: the default
    EXPECT_EQ(Http::timeoutMs(), 10000);
    // Settings outlive the test, so the value is removed to give later requests the default
    // time-out again.
    Settings::get().remove(Http::kTimeoutSetting);
}

TEST(Http, ACancelledRequestNeverCompletes) {
    SilentPort silent;
    std::atomic<int> calls{0};
    std::string error;
    Http::Request r = post(silent.url(), "{}");
    r.timeoutMs = 200;
    const Http::Id id = Http::get().send(
        r, [&](Http::Reply&&) { ++calls; }, error);
    ASSERT_NE(id, 0u);
    std::this_thread::sleep_for(50ms);
    Http::get().cancel(id);
    // 50 ms before the cancel and 400 ms after it make 450 ms, well past the 200 ms time-out, so a
    // completion caused by the time-out would have been counted by now.
    std::this_thread::sleep_for(400ms);
    EXPECT_EQ(calls, 0);
}

TEST(Http, ShutdownAbortsTransfersInFlightAtOnce) {
    SilentPort silent;
    std::atomic<int> calls{0};
    std::string error;
    // These requests keep the default time-out of 10 s, so finishing within 3 s shows that
    // shutdown() aborts them and does not wait for them to expire.
    for (int i = 0; i < 3; ++i)
        Http::get().send(
            post(silent.url(), "{}"), [&](Http::Reply&&) { ++calls; }, error);
    const auto start = std::chrono::steady_clock::now();
    Http::get().shutdown();
    EXPECT_LT(std::chrono::steady_clock::now() - start, 3s);
    // Aborted requests are dropped without a completion, not completed with an error. The
    // callbacks refer to the local `calls`, so one run after this test returned would write to a
    // dead variable.
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(Http::get().inFlight(), 0u);
    // And the client works again afterwards.
    FakeHttpServer server;
    server.http().Get("/", [](const httplib::Request&, httplib::Response& res) {
        res.set_content("ok", "text/plain");
    });
    server.start();
    // No call restarts the client: the next send() after shutdown() has to bring it back by
    // itself.
    Http::Request r;
    r.url = server.url();
    const auto reply = fetch(r);
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->body, "ok");
}

}  // namespace
