#include "server/HttpServer.h"

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/strand.hpp>
#include <boost/asio/thread_pool.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

#include "server/GameServer.h"
#include "server/PromoFiles.h"
#include "server/ServerLog.h"
#include "server/StageTimes.h"

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;
using Protocol::Fault;

namespace {

constexpr const char* kJson = "application/json; charset=utf-8";
constexpr size_t kMaxHeader = 8 * 1024;
// What is thrown away of a request that was refused, before the connection closes.
constexpr size_t kMaxDrained = 16 * 1024 * 1024;
constexpr std::chrono::seconds kDrainTime{2};

// Open connections per client address, shared by the acceptor and the sessions.
class AddressCounts {
public:
    explicit AddressCounts(int cap) : cap_(cap) {}
    bool take(const std::string& address) {
        std::lock_guard lock(mutex_);
        int& n = counts_[address];
        if (cap_ > 0 && n >= cap_) {
            if (n == 0) counts_.erase(address);
            return false;
        }
        ++n;
        return true;
    }
    void give(const std::string& address) {
        std::lock_guard lock(mutex_);
        const auto it = counts_.find(address);
        if (it != counts_.end() && --it->second <= 0) counts_.erase(it);
    }

private:
    int cap_;
    std::mutex mutex_;
    std::unordered_map<std::string, int> counts_;
};

}  // namespace

class HttpServer::Impl {
public:
    Impl(GameServer& game, const Options& o)
        : game_(game),
          options_(o),
          counts_(o.maxConnectionsPerAddress),
          acceptor_(io_),
          workers_(static_cast<size_t>(o.workers)) {}

    int listen() {
        beast::error_code ec;
        const auto address = asio::ip::make_address(options_.bind, ec);
        if (ec) throw std::runtime_error("bad bind address " + options_.bind);
        const tcp::endpoint ep(address, static_cast<unsigned short>(options_.port));
        acceptor_.open(ep.protocol(), ec);
        if (!ec) acceptor_.set_option(asio::socket_base::reuse_address(true), ec);
        if (!ec) acceptor_.bind(ep, ec);
        if (!ec) acceptor_.listen(asio::socket_base::max_listen_connections, ec);
        if (ec) {
            throw std::runtime_error("cannot listen on " + options_.bind + ":" +
                                     std::to_string(options_.port) + ": " + ec.message());
        }
        return acceptor_.local_endpoint().port();
    }

    void run() {
        accept();
        std::vector<std::thread> threads;
        for (int i = 1; i < options_.ioThreads; ++i) threads.emplace_back([this] { io_.run(); });
        io_.run();
        for (auto& t : threads) t.join();
        workers_.join();
    }

    void stop() {
        asio::post(io_, [this] {
            beast::error_code ec;
            acceptor_.close(ec);
        });
        io_.stop();
    }

    void accept() {
        acceptor_.async_accept(
            asio::make_strand(io_), [this](beast::error_code ec, tcp::socket socket) {
                if (ec == asio::error::operation_aborted || !acceptor_.is_open()) return;
                if (!ec) startSession(std::move(socket));
                // Out of descriptors and the like: try again shortly instead of spinning.
                if (ec) {
                    ServerLog::error("accept failed: " + ec.message());
                    auto timer =
                        std::make_shared<asio::steady_timer>(io_, std::chrono::milliseconds(50));
                    timer->async_wait([this, timer](beast::error_code) { accept(); });
                    return;
                }
                accept();
            });
    }

    void startSession(tcp::socket socket);

    // Sessions left in the I/O context give their count back when it goes,
    // so the counts outlive it; pending work holds sessions, so the workers go first.
    GameServer& game_;
    const Options options_;
    AddressCounts counts_;
    std::mutex refusedLogMutex_;
    std::chrono::steady_clock::time_point lastRefusedLog_{};
    asio::io_context io_;
    tcp::acceptor acceptor_;
    asio::thread_pool workers_;
};

namespace {

class Session : public std::enable_shared_from_this<Session> {
public:
    Session(tcp::socket socket, std::string address, HttpServer::Impl& server,
            AddressCounts& counts)
        : stream_(std::move(socket)),
          address_(std::move(address)),
          server_(server),
          counts_(counts) {}
    ~Session() { counts_.give(address_); }

    void start() { readHead(server_.options_.headTimeout); }

private:
    // Waits for the first byte of the next request of a kept-alive connection.
    void awaitNext() {
        if (buffer_.size() > 0) return readHead(server_.options_.headTimeout);
        stream_.expires_after(server_.options_.idleTimeout);
        stream_.async_read_some(buffer_.prepare(4096),
                                [self = shared_from_this()](beast::error_code ec, size_t n) {
                                    if (ec) return self->close();
                                    self->buffer_.commit(n);
                                    self->readHead(self->server_.options_.headTimeout);
                                });
    }

    void readHead(std::chrono::milliseconds deadline) {
        parser_.emplace();
        parser_->header_limit(kMaxHeader);
        // The largest body of any command; past 64 KiB only a score submission reads on.
        parser_->body_limit(server_.game_.maxScoreBody());
        long_ = false;
        stream_.expires_after(deadline);
        http::async_read_header(
            stream_, buffer_, *parser_,
            [self = shared_from_this()](beast::error_code ec, size_t) { self->onHead(ec); });
    }

    void onHead(beast::error_code ec) {
        if (ec == beast::error::timeout || ec == http::error::end_of_stream ||
            ec == asio::error::eof || ec == asio::error::connection_reset) {
            return close();
        }
        // A length over the limit fails the head already.
        if (ec == http::error::body_limit) {
            return refuse(Fault::BodyTooLarge, 413, server_.game_.overScoreBody());
        }
        if (ec) return refuse(Fault::UnreadableEnvelope, 400, "unreadable request", 400);
        const auto& req = parser_->get();
        if (req.method() == http::verb::get && server_.options_.promo) return servePromo();
        if (req.target() != "/") return refuse(Fault::NotFound, 404, "only POST / is served", 404);
        if (req.method() != http::verb::post) {
            return refuse(Fault::NotFound, 405, "only POST / is served", 405);
        }
        if (beast::iequals(req[http::field::expect], "100-continue")) {
            auto cont = std::make_shared<http::response<http::empty_body>>(http::status::continue_,
                                                                           req.version());
            stream_.expires_after(server_.options_.bodyTimeout);
            return http::async_write(
                stream_, *cont, [self = shared_from_this(), cont](beast::error_code e, size_t) {
                    if (e) return self->close();
                    self->readBody();
                });
        }
        readBody();
    }

    // One deadline for the whole body, however it comes.
    void readBody() {
        stream_.expires_after(server_.options_.bodyTimeout);
        const auto length = parser_->content_length();
        if (length && *length <= GameServer::kMaxBody) {
            return http::async_read(
                stream_, buffer_, *parser_,
                [self = shared_from_this()](beast::error_code ec, size_t) { self->onBody(ec); });
        }
        readBodyPart();
    }

    // A body that may pass 64 KiB is read in parts: at 64 KiB it must be a score submission
    // (its envelope names the command first) from a known player, or it is refused with
    // the rest unread.
    void readBodyPart() {
        http::async_read_some(
            stream_, buffer_, *parser_,
            [self = shared_from_this()](beast::error_code ec, size_t) { self->onBodyPart(ec); });
    }

    void onBodyPart(beast::error_code ec) {
        if (ec) return onBody(ec);
        if (!long_ && parser_->get().body().size() > GameServer::kMaxBody) {
            if (Protocol::commandAhead(parser_->get().body()) != Protocol::SubmitScore)
                return refuse(Fault::BodyTooLarge, 413, "request body over 64 KiB");
            long_ = true;
            // The token is looked up in the store, on a worker.
            return asio::post(
                server_.workers_, [self = shared_from_this(),
                                   auth = std::string(parser_->get()[http::field::authorization])] {
                    bool known = false;
                    try {
                        known = self->server_.game_.knowsToken(auth);
                    } catch (const std::exception& e) {
                        ServerLog::error(std::string("token lookup failed: ") + e.what());
                    }
                    asio::post(self->stream_.get_executor(), [self, known] {
                        if (!known)
                            return self->refuse(Fault::UnknownToken, 401, "unknown login token");
                        self->onBodyPart({});
                    });
                });
        }
        if (parser_->is_done()) return onBody({});
        readBodyPart();
    }

    void onBody(beast::error_code ec) {
        if (ec == http::error::body_limit) {
            return refuse(Fault::BodyTooLarge, 413, server_.game_.overScoreBody());
        }
        if (ec == beast::error::timeout || ec == asio::error::eof ||
            ec == asio::error::connection_reset || ec == http::error::partial_message) {
            return close();
        }
        if (ec) return refuse(Fault::UnreadableEnvelope, 400, "request body could not be read");
        stream_.expires_never();
        auto& req = parser_->get();
        keepAlive_ = req.keep_alive();
        version_ = req.version();
        // The handler may wait on storage: it runs on a worker, and its reply
        // comes back to this connection's strand (from the worker, or later
        // from a replay thread when the request waits on a replay).
        const bool timed = StageTimes::enabled();
        read_ = timed ? StageTimes::Clock::now() : StageTimes::Clock::time_point{};
        asio::post(server_.workers_, [self = shared_from_this(), body = std::move(req.body()),
                                      auth = std::string(req[http::field::authorization]), timed] {
            if (timed) StageTimes::add(StageTimes::Queue, StageTimes::Clock::now() - self->read_);
            const auto answer = [self, timed](std::string reply) {
                const auto answered =
                    timed ? StageTimes::Clock::now() : StageTimes::Clock::time_point{};
                asio::post(self->stream_.get_executor(),
                           [self, reply = std::move(reply), answered]() mutable {
                               if (self->read_ != StageTimes::Clock::time_point{}) {
                                   self->writing_ = StageTimes::Clock::now();
                                   StageTimes::add(StageTimes::Reply, self->writing_ - answered);
                               }
                               self->write(200, std::move(reply), self->keepAlive_);
                           });
            };
            try {
                self->server_.game_.handle(body, auth, self->address_, answer);
            } catch (const std::exception& e) {
                ServerLog::error(std::string("request failed: ") + e.what());
                answer(GameServer::fault(Fault::Internal, 500, "internal server error"));
            }
        });
    }

    // A promotion file, straight from memory. A GET carries no body; one that
    // announces a body is answered and its connection closed.
    void servePromo() {
        const auto& req = parser_->get();
        version_ = req.version();
        const bool clean = !req.has_content_length() && !req.chunked();
        const std::string target(req.target());
        const PromoFiles::File* f = server_.options_.promo->find(target);
        if (!f) {
            return write(404, GameServer::fault(Fault::NotFound, 404, "no such file"),
                         clean && req.keep_alive());
        }
        write(200, f->body, clean && req.keep_alive(), f->contentType.c_str());
    }

    // Answers a fault and closes the connection; whatever else the client
    // sends is discarded unread. Faults of the endpoint itself travel with
    // HTTP status 200 so that the game reads the error record; `hpCode` names
    // the status the fault stands for.
    void refuse(Fault code, int hpCode, const std::string& message, int httpStatus = 200) {
        if (parser_ && parser_->is_header_done()) version_ = parser_->get().version();
        write(httpStatus, GameServer::fault(code, hpCode, message), false);
    }

    void write(int status, std::string body, bool keepAlive, const char* contentType = kJson) {
        auto res = std::make_shared<http::response<http::string_body>>(
            static_cast<http::status>(status), version_ == 10 ? 10 : 11);
        res->set(http::field::content_type, contentType);
        res->keep_alive(keepAlive);
        res->body() = std::move(body);
        res->prepare_payload();
        stream_.expires_after(server_.options_.bodyTimeout);
        http::async_write(
            stream_, *res,
            [self = shared_from_this(), res, keepAlive](beast::error_code ec, size_t) {
                if (self->read_ != StageTimes::Clock::time_point{}) {
                    const auto now = StageTimes::Clock::now();
                    StageTimes::add(StageTimes::Write, now - self->writing_);
                    StageTimes::add(StageTimes::Total, now - self->read_);
                    self->read_ = {};
                }
                if (ec) return self->close();
                if (keepAlive) return self->awaitNext();
                self->drainAndClose();
            });
    }

    // Ends our side, then reads and throws away what the client still sends
    // (within a bound), so that it gets to read the reply instead of a reset.
    void drainAndClose() {
        beast::error_code ec;
        stream_.socket().shutdown(tcp::socket::shutdown_send, ec);
        if (ec) return close();
        drainStart_ = std::chrono::steady_clock::now();
        drain();
    }

    void drain() {
        const auto left = kDrainTime - (std::chrono::steady_clock::now() - drainStart_);
        if (left <= std::chrono::steady_clock::duration::zero() || drained_ > kMaxDrained) {
            return close();
        }
        stream_.expires_after(std::chrono::duration_cast<std::chrono::milliseconds>(left));
        stream_.async_read_some(asio::buffer(scratch_),
                                [self = shared_from_this()](beast::error_code ec, size_t n) {
                                    if (ec) return self->close();
                                    self->drained_ += n;
                                    self->drain();
                                });
    }

    void close() {
        beast::error_code ec;
        stream_.socket().shutdown(tcp::socket::shutdown_both, ec);
        stream_.close();
    }

    beast::tcp_stream stream_;
    std::string address_;
    HttpServer::Impl& server_;
    AddressCounts& counts_;
    beast::flat_buffer buffer_;
    std::optional<http::request_parser<http::string_body>> parser_;
    bool keepAlive_ = false;
    bool long_ = false;  // the body is past 64 KiB and may go on
    unsigned version_ = 11;
    std::chrono::steady_clock::time_point drainStart_{};
    size_t drained_ = 0;
    // With --stage-times: when the request in hand was read (unset otherwise)
    // and when its reply began to be written.
    StageTimes::Clock::time_point read_{};
    StageTimes::Clock::time_point writing_{};
    char scratch_[16 * 1024];
};

}  // namespace

void HttpServer::Impl::startSession(tcp::socket socket) {
    beast::error_code ec;
    const auto remote = socket.remote_endpoint(ec);
    if (ec) return;
    std::string address = remote.address().to_string();
    if (!counts_.take(address)) {
        // Refused at once: the cap is there so that one address cannot hold
        // every connection, and it costs it nothing to know.
        std::lock_guard lock(refusedLogMutex_);
        const auto now = std::chrono::steady_clock::now();
        if (now - lastRefusedLog_ > std::chrono::seconds(10)) {
            lastRefusedLog_ = now;
            ServerLog::info("connection cap reached for " + address + "; new connections refused");
        }
        socket.close(ec);
        return;
    }
    socket.set_option(tcp::no_delay(true), ec);
    std::make_shared<Session>(std::move(socket), std::move(address), *this, counts_)->start();
}

HttpServer::HttpServer(GameServer& game, const Options& options)
    : impl_(std::make_unique<Impl>(game, options)) {}

HttpServer::~HttpServer() = default;

int HttpServer::listen() {
    return impl_->listen();
}

void HttpServer::run() {
    impl_->run();
}

void HttpServer::stop() {
    impl_->stop();
}
