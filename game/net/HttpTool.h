#pragma once
// The link to the game server: one POST per message, the body the JSON text
// of an envelope, the raw reply or the failure handed to two callbacks.
//
// The callbacks run on the HTTP worker thread (except the failure to start a
// request, reported on the caller's thread before Post returns), so they must
// only hand their outcome over to the main thread. Destroying the tool
// forgets its requests in flight: no callback runs after the destructor.
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_set>

#include "engine/net/Http.h"

class HttpTool {
public:
    // A failure after the request left: no reply, time-out, error status,
    // a reply over the size cap.
    std::function<void(const std::string& error)> OnWriteError;
    // The reply body (ok true), or a request that could not start (ok false, none).
    std::function<void(bool ok, const std::optional<std::string>& body)> OnResponse;

    HttpTool() = default;
    ~HttpTool();
    HttpTool(const HttpTool&) = delete;
    HttpTool& operator=(const HttpTool&) = delete;

    // Sends `content` to `url` and returns at once. A non-empty `bearerToken`
    // goes along as "Authorization: Bearer <token>".
    void Post(const std::string& url, const std::string& content,
              const std::string& bearerToken = "");

    // The reply bytes as UTF-8 text; ill-formed sequences become U+FFFD. The
    // text is never logged (replies carry the login token).
    static std::string ByteToString(const std::string& bs);

    size_t InFlight() const;
    // Blocks until no request of this tool is in flight, at most `limitMs`;
    // true when none is left.
    bool WaitIdle(int32_t limitMs) const;

private:
    void Complete(const std::shared_ptr<Http::Id>& id, Http::Reply&& reply);

    mutable std::mutex mutex_;
    mutable std::condition_variable idle_;
    std::unordered_set<Http::Id> inFlight_;
};
