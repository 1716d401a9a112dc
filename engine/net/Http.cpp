/*
 * Sends HTTP requests through libcurl on one background thread. The caller's thread checks the
 * request, sets up an easy handle and queues it; the worker adds it to the multi handle, drives
 * the transfers together and runs the completion, so Done is called on the worker thread. The
 * first send starts the worker, and a send after shutdown() starts a new one. mutex guards the
 * queue and the flags that callers and worker share, while active is touched by the worker alone.
 * Requests dropped by cancel() or shutdown() get no completion.
 */
#include "engine/net/Http.h"

#include <curl/curl.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <unordered_set>

#include "engine/core/Log.h"
#include "engine/core/Settings.h"

namespace {

struct Transfer {
    Http::Id id = 0;
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    Http::Request request;
    Http::Done done;
    std::string body;
    bool overflow = false;
    bool reserved = false;
    char errorText[CURL_ERROR_SIZE] = {};

    // The handle goes first, since it still points at the header list and at this object. It must
    // already be out of the multi handle, which the worker sees to before it lets an active
    // Transfer go.
    ~Transfer() {
        if (easy) curl_easy_cleanup(easy);
        if (headers) curl_slist_free_all(headers);
    }
};

size_t onBody(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    const size_t n = size * count;
    if (!t->reserved) {
        // The announced length (when there is one) sizes the buffer once.
        t->reserved = true;
        curl_off_t length = -1;
        if (curl_easy_getinfo(t->easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) == CURLE_OK &&
            length > 0 && static_cast<size_t>(length) <= Http::kMaxReplyBytes) {
            t->body.reserve(static_cast<size_t>(length));
        }
    }
    // Counts what really arrives, since the announced length may be missing. Returning fewer bytes
    // than were given makes curl end with a write error; overflow lets finish() report the real
    // cause.
    if (t->body.size() + n > Http::kMaxReplyBytes) {
        t->overflow = true;
        return 0;  // aborts the transfer
    }
    t->body.append(data, n);
    return n;
}

bool startsWithNoCase(const std::string& s, const char* prefix) {
    const size_t n = std::char_traits<char>::length(prefix);
    if (s.size() < n) return false;
    for (size_t i = 0; i < n; ++i) {
        if (std::tolower(static_cast<unsigned char>(s[i])) != prefix[i]) return false;
    }
    return true;
}

// Empty when the address can be requested, else the reason it cannot.
std::string checkUrl(const std::string& url) {
    if (url.empty()) return "empty address";
    if (!startsWithNoCase(url, "http://") && !startsWithNoCase(url, "https://")) {
        return "only http and https addresses are allowed";
    }
    CURLU* u = curl_url();
    if (!u) return "out of memory";
    const CURLUcode rc = curl_url_set(u, CURLUPART_URL, url.c_str(), 0);
    curl_url_cleanup(u);
    if (rc != CURLUE_OK) return std::string("malformed address: ") + curl_url_strerror(rc);
    return "";
}

}  // namespace

struct Http::Impl {
    mutable std::mutex mutex;  // pending, cancelled, stop, multi's existence
    std::vector<std::unique_ptr<Transfer>> pending;
    std::unordered_set<Id> cancelled;
    bool stop = false;
    CURLM* multi = nullptr;
    std::thread worker;
    // Starts at 1 because send() returns 0 for a request it refused.
    std::atomic<Id> nextId{1};
    std::atomic<size_t> inFlight{0};
    // Held while a completion runs, so that cancel() can wait one out.
    std::mutex completionMutex;
    std::atomic<std::thread::id> workerId{};

    // Worker-only.
    std::unordered_map<Id, std::unique_ptr<Transfer>> active;

    void run();
    void finish(std::unique_ptr<Transfer> t, CURLcode result);
    void takeNewAndCancelled();
};

Http& Http::get() {
    static Http http;
    return http;
}

Http::Http() : impl_(std::make_unique<Impl>()) {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

Http::~Http() {
    shutdown();
}

// Zero or less falls back to the default, since curl takes a timeout of 0 as no limit at all.
int32_t Http::timeoutMs() {
    const int32_t ms = Settings::get().getInt(kTimeoutSetting, kDefaultTimeoutMs);
    return ms > 0 ? ms : kDefaultTimeoutMs;
}

size_t Http::inFlight() const {
    return impl_->inFlight.load();
}

// On failure the id is 0, error says why and done is never called.
Http::Id Http::send(Request request, Done done, std::string& error) {
    error = checkUrl(request.url);
    if (!error.empty()) return 0;
    if (request.method != "GET" && request.method != "POST") {
        error = "unsupported method " + request.method;
        return 0;
    }
    auto t = std::make_unique<Transfer>();
    t->request = std::move(request);
    t->done = std::move(done);
    t->easy = curl_easy_init();
    if (!t->easy) {
        error = "cannot create a transfer";
        return 0;
    }
    const Request& r = t->request;
    CURL* e = t->easy;
    const long timeout = r.timeoutMs > 0 ? r.timeoutMs : timeoutMs();
    curl_easy_setopt(e, CURLOPT_URL, r.url.c_str());
    // This raw pointer and those below stay valid while the unique_ptr moves from pending to
    // active, because the Transfer itself does not move.
    curl_easy_setopt(e, CURLOPT_PRIVATE, t.get());
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t->errorText);
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(e, CURLOPT_MAXREDIRS, kMaxRedirects);
    curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, timeout);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(kMaxReplyBytes));
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, onBody);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, t.get());
    curl_easy_setopt(e, CURLOPT_USERAGENT, "Glomer");
    if (r.method == "POST") {
        curl_easy_setopt(e, CURLOPT_POST, 1L);
        // curl does not copy the body, so it must stay in t->request until the transfer ends. The
        // size is given separately, so zero bytes in it are sent too.
        curl_easy_setopt(e, CURLOPT_POSTFIELDS, r.body.data());
        curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(r.body.size()));
        if (!r.contentType.empty()) {
            t->headers = curl_slist_append(t->headers, ("Content-Type: " + r.contentType).c_str());
        }
        // No "Expect: 100-continue" round trip for larger bodies.
        t->headers = curl_slist_append(t->headers, "Expect:");
    }
    for (const auto& [name, value] : r.headers) {
        t->headers = curl_slist_append(t->headers, (name + ": " + value).c_str());
    }
    if (t->headers) curl_easy_setopt(e, CURLOPT_HTTPHEADER, t->headers);

    const Id id = impl_->nextId++;
    t->id = id;
    // Held from the check to the queueing, so two first sends cannot start two workers and
    // shutdown() cannot take the multi handle away in between.
    std::lock_guard lock(impl_->mutex);
    if (!impl_->multi) {
        impl_->multi = curl_multi_init();
        if (!impl_->multi) {
            error = "cannot start the HTTP worker";
            return 0;
        }
        impl_->stop = false;
        impl_->worker = std::thread([impl = impl_.get()] { impl->run(); });
    }
    impl_->pending.push_back(std::move(t));
    ++impl_->inFlight;
    // curl allows this multi call from another thread; adding the handle itself is left to the
    // worker.
    curl_multi_wakeup(impl_->multi);
    return id;
}

// A queued request is removed here, an active one by the worker. Once this returns to a thread
// other than the worker, the completion of id is not running and will not run. The caller must not
// hold a lock that a completion takes, or each would wait for the other.
void Http::cancel(Id id) {
    {
        std::lock_guard lock(impl_->mutex);
        auto& p = impl_->pending;
        const auto it =
            std::find_if(p.begin(), p.end(), [id](const auto& t) { return t->id == id; });
        if (it != p.end()) {
            p.erase(it);
            --impl_->inFlight;
            return;
        }
        if (!impl_->multi) return;
        impl_->cancelled.insert(id);
        curl_multi_wakeup(impl_->multi);
    }
    // A completion that already passed its cancel check finishes first (from
    // inside a completion there is nothing to wait for: it is this one).
    if (std::this_thread::get_id() == impl_->workerId.load()) return;
    std::lock_guard wait(impl_->completionMutex);
}

void Http::shutdown() {
    std::thread worker;
    {
        std::lock_guard lock(impl_->mutex);
        if (!impl_->multi) return;
        impl_->stop = true;
        curl_multi_wakeup(impl_->multi);
        worker = std::move(impl_->worker);
    }
    // Joined without the lock, because the worker needs mutex to see stop and finish its round.
    if (worker.joinable()) worker.join();
    std::lock_guard lock(impl_->mutex);
    curl_multi_cleanup(impl_->multi);
    impl_->multi = nullptr;
    impl_->pending.clear();
    impl_->cancelled.clear();
    impl_->inFlight = 0;
}

void Http::Impl::takeNewAndCancelled() {
    std::lock_guard lock(mutex);
    for (auto& t : pending) {
        curl_multi_add_handle(multi, t->easy);
        const Id id = t->id;
        active.emplace(id, std::move(t));
    }
    pending.clear();
    for (const Id id : cancelled) {
        const auto it = active.find(id);
        if (it == active.end()) continue;
        curl_multi_remove_handle(multi, it->second->easy);
        active.erase(it);
        --inFlight;
    }
    cancelled.clear();
}

void Http::Impl::run() {
    workerId = std::this_thread::get_id();
    while (true) {
        {
            std::lock_guard lock(mutex);
            if (stop) break;
        }
        takeNewAndCancelled();
        int running = 0;
        curl_multi_perform(multi, &running);
        int queued = 0;
        while (CURLMsg* m = curl_multi_info_read(multi, &queued)) {
            if (m->msg != CURLMSG_DONE) continue;
            Transfer* raw = nullptr;
            curl_easy_getinfo(m->easy_handle, CURLINFO_PRIVATE, &raw);
            // Copied now, because the message is no longer valid once the handle is removed.
            const CURLcode result = m->data.result;
            const auto it = raw ? active.find(raw->id) : active.end();
            if (it == active.end()) continue;
            std::unique_ptr<Transfer> t = std::move(it->second);
            active.erase(it);
            curl_multi_remove_handle(multi, t->easy);
            finish(std::move(t), result);
        }
        // Waits up to a second for socket activity. A wakeup sent before the wait began ends it at
        // once, so a request queued during this round is not delayed.
        curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
    }
    for (auto& [id, t] : active) curl_multi_remove_handle(multi, t->easy);
    active.clear();
}

void Http::Impl::finish(std::unique_ptr<Transfer> t, CURLcode result) {
    Reply reply;
    curl_easy_getinfo(t->easy, CURLINFO_RESPONSE_CODE, &reply.status);
    // Tested first, because the overflow stop would otherwise show up as a plain write error.
    if (t->overflow || result == CURLE_FILESIZE_EXCEEDED) {
        reply.error = "reply larger than " + std::to_string(kMaxReplyBytes / 1024) + " KiB";
    } else if (result != CURLE_OK) {
        reply.error = t->errorText[0] ? t->errorText : curl_easy_strerror(result);
        // A timeout can strike after the headers came in, when status already holds a value such
        // as 200.
        if (result == CURLE_OPERATION_TIMEDOUT) reply.status = 0;
    } else if (reply.status < 200 || reply.status >= 300) {
        reply.error = "HTTP status " + std::to_string(reply.status);
    } else {
        reply.ok = true;
    }
    if (!t->overflow) reply.body = std::move(t->body);

    // Taken before mutex. cancel() lets go of mutex before it waits for this one, so the two
    // cannot block each other.
    std::lock_guard running(completionMutex);
    {
        std::lock_guard lock(mutex);
        // Counted out before the completion runs, so inFlight() called inside it no longer
        // includes this request.
        --inFlight;
        if (cancelled.erase(t->id) > 0 || stop) return;
    }
    // An exception leaving the worker's thread function would end the program.
    try {
        if (t->done) t->done(std::move(reply));
    } catch (const std::exception& e) {
        Log::error("http: a completion failed: {}", e.what());
    } catch (...) {
        Log::error("http: a completion failed");
    }
}
