#pragma once
// The HTTP side of glomer-server on an asynchronous socket layer: a few I/O
// threads serve every connection, so idle and slow connections cost no
// thread. Each request's head and body must arrive within their deadlines, a
// kept-alive connection is closed after its idle timeout, one client address
// holds at most a set number of connections, and the protocol handler (which
// talks to storage) runs on a pool of worker threads, never on an I/O thread.
//
// One POST endpoint "/", and GET of the cross-promotion files when a set of
// them is given. Every fault is answered with an error record; after a fault
// that closes the connection nothing more on it is parsed.
#include <chrono>
#include <functional>
#include <memory>
#include <string>

class GameServer;
class PromoFiles;

class HttpServer {
public:
    struct Options {
        std::string bind = "127.0.0.1";
        int port = 0;  // 0 picks a free port
        int ioThreads = 2;
        int workers = 8;
        std::chrono::milliseconds headTimeout{5000};
        std::chrono::milliseconds bodyTimeout{10000};
        std::chrono::milliseconds idleTimeout{30000};
        int maxConnectionsPerAddress = 64;  // 0 = no cap
        const PromoFiles* promo = nullptr;  // served to GET; must outlive the server
    };

    HttpServer(GameServer& game, const Options& options);
    ~HttpServer();
    HttpServer(const HttpServer&) = delete;
    HttpServer& operator=(const HttpServer&) = delete;

    // Binds and listens; returns the port. Throws std::runtime_error.
    int listen();
    // Serves until stop() (from any thread); returns when every thread has ended.
    void run();
    void stop();

    class Impl;  // the listener and its connections

private:
    std::unique_ptr<Impl> impl_;
};
