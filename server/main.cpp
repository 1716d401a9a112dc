// glomer-server: the game's companion server. One POST endpoint "/" speaks
// the message envelope; players and scores live in SQLite in the data folder.
#include <httplib.h>
#include <signal.h>

#include <cstdio>
#include <memory>
#include <thread>

#include "server/GameServer.h"
#include "server/PlayerStore.h"
#include "server/ServerConfig.h"
#include "server/ServerLog.h"

using Protocol::Fault;

namespace {

constexpr const char* kJson = "application/json; charset=utf-8";
constexpr size_t kMaxDrained = 16 * 1024 * 1024;

// Faults of the endpoint itself travel with HTTP status 200 so that the game
// reads the error record; `hpCode` names the status the fault stands for.
void answerFault(httplib::Response& res, Fault code, int hpCode, const std::string& message,
                 int httpStatus = 200) {
    res.status = httpStatus;
    res.set_content(GameServer::fault(code, hpCode, message), kJson);
}

// Ends the connection once `res` is written, so that nothing after the
// request is read as another one. The HTTP layer answers "Connection: close"
// (and leaves out its Keep-Alive header) only to a request that asked for it,
// and stops reading only when writing a reply fails: the request is marked so,
// and the reply's body goes out through a provider that reports failure once
// it has written the whole of it.
void closeAfter(const httplib::Request& req, httplib::Response& res) {
    // The request object is the server's own, not const; only the handler's view of it is.
    auto& marked = const_cast<httplib::Request&>(req);
    marked.headers.erase("Connection");
    marked.headers.emplace("Connection", "close");
    auto body = std::make_shared<std::string>(std::move(res.body));
    res.body.clear();
    res.set_content_provider(body->size(), kJson,
                             [body](size_t offset, size_t length, httplib::DataSink& sink) {
                                 sink.write(body->data() + offset, length);
                                 return false;
                             });
}

}  // namespace

int main(int argc, char** argv) {
    std::string error;
    const auto config = ServerConfig::parse(argc, argv, error);
    if (!config) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 2;
    }

    // Signals are taken by one thread that stops the server, so every other
    // thread runs with them blocked and the database is closed cleanly.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGHUP);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    signal(SIGPIPE, SIG_IGN);

    std::unique_ptr<PlayerStore> store;
    try {
        store = std::make_unique<PlayerStore>(config->dataDir);
    } catch (const std::exception& e) {
        ServerLog::error(e.what());
        return 1;
    }
    GameServer game(*store, {config->key, config->modulus, config->rateLimit});

    httplib::Server http;
    const int threads = config->threads;
    http.new_task_queue = [threads] {
        return new httplib::ThreadPool(static_cast<size_t>(threads));
    };
    http.set_tcp_nodelay(true);
    http.set_keep_alive_max_count(100000);
    http.set_keep_alive_timeout(5);
    http.set_read_timeout(5);
    http.set_write_timeout(5);
    http.set_payload_max_length(GameServer::kMaxBody);

    http.Post("/", [&game](const httplib::Request& req, httplib::Response& res,
                           const httplib::ContentReader& reader) {
        std::string body;
        size_t received = 0;
        // An over-long body is still read to its end (up to a bound), so that
        // the client gets to read the error record instead of a reset connection.
        const bool read = reader([&](const char* data, size_t size) {
            received += size;
            if (received <= GameServer::kMaxBody) body.append(data, size);
            return received <= kMaxDrained;
        });
        if (!read || received > GameServer::kMaxBody) {
            if (received > GameServer::kMaxBody || res.status == 413) {
                answerFault(res, Fault::BodyTooLarge, 413, "request body over 64 KiB");
            } else {
                answerFault(res, Fault::UnreadableEnvelope, 400, "request body could not be read");
            }
            if (!read) closeAfter(req, res);  // the rest of the body is still on the wire
            return;
        }
        res.status = 200;
        res.set_content(game.handle(body, req.get_header_value("Authorization"), req.remote_addr),
                        kJson);
    });
    // Anything but a POST to "/" (and whatever the HTTP layer refuses) still
    // gets an error record.
    http.set_error_handler([](const httplib::Request&, httplib::Response& res) {
        if (!res.body.empty()) return;
        const int status = res.status;
        if (status == 404 || status == 405) {
            answerFault(res, Fault::NotFound, status, "only POST / is served", status);
        } else if (status == 413) {
            answerFault(res, Fault::BodyTooLarge, status, "request body over 64 KiB", status);
        } else {
            answerFault(res, Fault::UnreadableEnvelope, status, "unreadable request", status);
        }
    });
    http.set_exception_handler(
        [](const httplib::Request&, httplib::Response& res, std::exception_ptr) {
            answerFault(res, Fault::Internal, 500, "internal server error", 500);
        });

    int port = config->port;
    if (port == 0) {
        port = http.bind_to_any_port(config->bind);
        if (port < 0) port = 0;
    } else if (!http.bind_to_port(config->bind, port)) {
        port = 0;
    }
    if (port == 0) {
        ServerLog::error("cannot listen on " + config->bind + ":" + std::to_string(config->port));
        return 1;
    }

    std::thread stopper([&http, stopSignals] {
        int sig = 0;
        sigwait(&stopSignals, &sig);
        http.stop();
    });

    ServerLog::info("data in " + config->dataDir);
    // The listening line on stdout is what scripts and tests wait for.
    std::printf("glomer-server listening on http://%s:%d/\n", config->bind.c_str(), port);
    std::fflush(stdout);
    const bool ok = http.listen_after_bind();

    // listen_after_bind also returns when the socket fails; make sure the
    // signal thread ends in every case.
    pthread_kill(stopper.native_handle(), SIGTERM);
    stopper.join();
    ServerLog::info("stopped");
    return ok ? 0 : 1;
}
