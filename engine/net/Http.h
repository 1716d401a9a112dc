#pragma once
// The engine's HTTP client: libcurl on one worker thread that drives every
// transfer at once. A request's completion runs on that worker thread; the
// caller hands it to the main thread through its own queue.
//
// Every request is bounded: only http and https (redirects too, at most
// kMaxRedirects of them), TLS peers verified, a time-out (the setting
// "Http.TimeoutMs", 10 s by default), and replies capped at kMaxReplyBytes.
// A reply without a length is read to its end under the same cap.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class Http {
public:
    static constexpr size_t kMaxReplyBytes = 1024 * 1024;
    static constexpr long kMaxRedirects = 3;
    static constexpr int32_t kDefaultTimeoutMs = 10000;
    static constexpr const char* kTimeoutSetting = "Http.TimeoutMs";

    struct Request {
        std::string method = "GET";  // GET or POST
        std::string url;
        std::string body;         // POST only
        std::string contentType;  // POST only
        std::vector<std::pair<std::string, std::string>> headers;
        int32_t timeoutMs = 0;  // 0: the setting
    };

    struct Reply {
        bool ok = false;    // a complete reply with a 2xx status
        long status = 0;    // HTTP status; 0 when no reply came
        std::string body;   // also kept for error statuses (an error page)
        std::string error;  // what went wrong; empty when ok
    };

    using Done = std::function<void(Reply&&)>;
    using Id = uint64_t;

    // The client of this run.
    static Http& get();

    Http();
    ~Http();
    Http(const Http&) = delete;
    Http& operator=(const Http&) = delete;

    // Starts a request and returns its id. Returns 0 with `error` set when it
    // cannot start (empty or malformed address, another scheme); `done` is then
    // never called. Otherwise `done` runs exactly once on the worker thread,
    // unless the request is cancelled first.
    Id send(Request request, Done done, std::string& error);

    // Forgets a request: when cancel returns, its completion has run or never will.
    // Must not be called from inside a completion.
    void cancel(Id id);

    // Aborts every transfer without completing it and stops the worker; a
    // later send starts a fresh one.
    void shutdown();

    size_t inFlight() const;

    // The time-out of a request that does not set its own.
    static int32_t timeoutMs();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};
