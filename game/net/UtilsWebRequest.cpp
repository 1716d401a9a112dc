/*
 * Turns a GET or a form POST into an Http::Request and drives it as a routine. The first step lets
 * the front call edit the request and sends it; later steps look for the reply, which the worker
 * thread leaves in a mutex-guarded Outcome shared by both sides. The user callback runs from the
 * routine, except for an empty URL, which is reported before Send returns.
 */
#include "game/net/UtilsWebRequest.h"

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>

#include "engine/app/Engine.h"
#include "game/net/HttpTool.h"
#include "game/net/RoutineHost.h"

std::string WebBody::text() const {
    return HttpTool::ByteToString(data);
}

namespace {

// What the worker thread hands to the routine.
struct Outcome {
    std::mutex mutex;
    std::condition_variable arrived;
    bool done = false;
    Http::Reply reply;
};

// Letters, digits and - _ . ~ pass through, a space becomes a plus and other bytes become % with
// two hex digits: "a b&c" gives "a+b%26c".
std::string percentEncode(const std::string& s) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    for (const unsigned char c : s) {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
            c == '-' || c == '_' || c == '.' || c == '~') {
            out += static_cast<char>(c);
        } else if (c == ' ') {
            out += '+';
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

}  // namespace

std::string UtilsWebRequest::EncodeForm(const Form& form) {
    std::string out;
    for (const auto& [name, value] : form) {
        // Even a field with an empty name and value writes "=", so out is non-empty from the
        // second field on.
        if (!out.empty()) out += '&';
        out += percentEncode(name) + "=" + percentEncode(value);
    }
    return out;
}

void UtilsWebRequest::Get(const std::string& url, CallBack callBack, FrontCall requestFrontCall) {
    Http::Request r;
    r.url = url;
    Send(std::move(r), std::move(callBack), std::move(requestFrontCall));
}

void UtilsWebRequest::Post(const std::string& url, const std::string& form, CallBack callBack,
                           FrontCall requestFrontCall) {
    Http::Request r;
    r.method = "POST";
    r.url = url;
    r.body = form;
    r.contentType = "application/x-www-form-urlencoded";
    Send(std::move(r), std::move(callBack), std::move(requestFrontCall));
}

void UtilsWebRequest::PostForm(const std::string& url, const Form& form, CallBack callBack,
                               FrontCall requestFrontCall) {
    Post(url, EncodeForm(form), std::move(callBack), std::move(requestFrontCall));
}

void UtilsWebRequest::Send(Http::Request request, CallBack callBack, FrontCall requestFrontCall) {
    if (request.url.empty()) {
        if (callBack) callBack(false, "url == null", nullptr);
        return;
    }
    // Returning false keeps the routine for another step, true ends it; a null outcome marks the
    // first step.
    RoutineHost::inst().StartRoutine([request = std::move(request), callBack = std::move(callBack),
                                      front = std::move(requestFrontCall),
                                      outcome = std::shared_ptr<Outcome>(),
                                      id = Http::Id(0)]() mutable {
        if (!outcome) {
            // First step: prepare and send.
            if (front) front(request);
            // Shared ownership lets the reply handler write its result even if the routine is
            // already gone.
            outcome = std::make_shared<Outcome>();
            std::string error;
            id = Http::get().send(
                request,
                [outcome](Http::Reply&& reply) {
                    {
                        std::lock_guard lock(outcome->mutex);
                        outcome->reply = std::move(reply);
                        outcome->done = true;
                    }
                    outcome->arrived.notify_all();
                },
                error);
            // Id 0 means nothing was sent, so no reply is awaited and error holds the reason.
            if (id == 0) {
                if (callBack) callBack(false, error, nullptr);
                return true;
            }
            return false;
        }
        Http::Reply reply;
        {
            std::unique_lock lock(outcome->mutex);
            // Headless frames run back to back: the reply is waited for, so that
            // it is handled in the frame after its request and a run repeats.
            if (!outcome->done && Engine::get().headless()) {
                // The wait is bounded to one second beyond the Http time-out; without a reply by
                // then the routine looks again in its next step.
                outcome->arrived.wait_for(lock, std::chrono::milliseconds(Http::timeoutMs() + 1000),
                                          [&] { return outcome->done; });
            }
            if (!outcome->done) return false;
            reply = std::move(outcome->reply);
        }
        if (!callBack) return true;
        // A failed request with a non-zero status still passes its body beside the error. The body
        // is a local, so the pointer is valid only during the callback.
        const bool gotReply = reply.status != 0;
        WebBody body{std::move(reply.body)};
        callBack(reply.ok, reply.ok ? std::nullopt : std::optional<std::string>(reply.error),
                 gotReply ? &body : nullptr);
        return true;
    });
}
