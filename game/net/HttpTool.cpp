/*
 * Posts messages through the shared Http service and tracks each request's id until its outcome
 * has been handed over. Post() records the id, Complete() runs the callbacks and then removes it,
 * and the destructor cancels what is left. ByteToString() stands apart and repairs text.
 */
#include "game/net/HttpTool.h"

#include <chrono>
#include <memory>
#include <vector>

#include "engine/core/Log.h"

HttpTool::~HttpTool() {
    // The ids are copied and the lock released before cancelling: Complete() takes the same mutex,
    // so a cancel that waited for it would deadlock.
    std::vector<Http::Id> ids;
    {
        std::lock_guard lock(mutex_);
        ids.assign(inFlight_.begin(), inFlight_.end());
    }
    for (const Http::Id id : ids) Http::get().cancel(id);
}

bool HttpTool::WaitIdle(int32_t limitMs) const {
    std::unique_lock lock(mutex_);
    return idle_.wait_for(lock, std::chrono::milliseconds(limitMs),
                          [this] { return inFlight_.empty(); });
}

size_t HttpTool::InFlight() const {
    std::lock_guard lock(mutex_);
    return inFlight_.size();
}

void HttpTool::Post(const std::string& url, const std::string& content,
                    const std::string& bearerToken) {
    Http::Request request;
    request.method = "POST";
    request.url = url;
    // The body is raw JSON despite the form content type; the server reads it as such.
    request.contentType = "application/x-www-form-urlencoded";
    request.body = content;
    request.timeoutMs = Http::timeoutMs();
    if (!bearerToken.empty())
        request.headers.emplace_back("Authorization", "Bearer " + bearerToken);

    std::string error;
    Http::Id id = 0;
    {
        // Held across send, so that even a quick completion finds its id set.
        std::lock_guard lock(mutex_);
        // The callback is built before send returns the id, so this shared slot carries it over.
        // Complete() reads it under the same mutex, which also means send must not run the
        // completion on this thread.
        auto slot = std::make_shared<Http::Id>(0);
        id = Http::get().send(
            std::move(request),
            [this, slot](Http::Reply&& reply) { Complete(slot, std::move(reply)); }, error);
        *slot = id;
        if (id != 0) inFlight_.insert(id);
    }
    // Nothing was inserted for id 0. The lock is already released, so OnResponse may call back
    // into this tool.
    if (id == 0) {
        if (OnResponse) OnResponse(false, std::nullopt);
        Log::error("http: cannot post to '{}': {}", url, error);
    }
}

// The id still counts as in flight while the callbacks run, so calling WaitIdle() from one would
// use up its whole limit.
void HttpTool::Complete(const std::shared_ptr<Http::Id>& id, Http::Reply&& reply) {
    if (reply.ok) {
        if (OnResponse) OnResponse(true, std::move(reply.body));
    } else {
        Log::error("http: no usable reply from the server: {}", reply.error);
        if (OnWriteError) OnWriteError(reply.error);
    }
    // Only now is the outcome handed over, so a waiter finds it queued.
    std::lock_guard lock(mutex_);
    inFlight_.erase(*id);
    idle_.notify_all();
}

std::string HttpTool::ByteToString(const std::string& bs) {
    std::string out;
    out.reserve(bs.size());
    const auto byte = [&](size_t k) { return static_cast<unsigned char>(bs[k]); };
    for (size_t i = 0; i < bs.size();) {
        const unsigned char b0 = byte(i);
        size_t n = 0;
        uint32_t cp = 0;
        if (b0 < 0x80) {
            out += static_cast<char>(b0);
            ++i;
            continue;
        }
        // C0, C1 and stray continuation bytes match no branch, leaving n at 0 and the byte
        // invalid.
        if (b0 >= 0xC2 && b0 <= 0xDF) {
            n = 2;
            cp = b0 & 0x1F;
        } else if (b0 >= 0xE0 && b0 <= 0xEF) {
            n = 3;
            cp = b0 & 0x0F;
        } else if (b0 >= 0xF0 && b0 <= 0xF4) {
            n = 4;
            cp = b0 & 0x07;
        }
        // The length test comes first, so the loop never reads past the end. For E2 82 AC, cp goes
        // from 2 to 0x82 to 0x20AC.
        bool valid = n > 0 && i + n <= bs.size();
        for (size_t k = 1; valid && k < n; ++k) {
            valid = (byte(i + k) & 0xC0) == 0x80;
            cp = (cp << 6) | (byte(i + k) & 0x3F);
        }
        // Rejects overlong forms, surrogates and values above the Unicode range.
        valid = valid && !(n == 3 && cp < 0x800) && !(n == 4 && cp < 0x10000) && cp <= 0x10FFFF &&
                !(cp >= 0xD800 && cp <= 0xDFFF);
        if (valid) {
            out.append(bs, i, n);
            i += n;
        } else {
            out += "\xEF\xBF\xBD";
            // Only one byte is skipped, so E2 82 41 gives two replacement characters and then a
            // readable "A".
            ++i;
        }
    }
    return out;
}
