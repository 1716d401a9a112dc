#pragma once
// A minimal client of glomer-server for its tests: builds, signs and posts
// envelopes with the server's own protocol code.
#include <arpa/inet.h>
#include <httplib.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <optional>
#include <string>
#include <thread>

#include "server/Checksum.h"
#include "server/Protocol.h"
#include "server/ProtocolDefaults.h"

class ServerTestClient {
public:
    explicit ServerTestClient(int port, std::string key = ProtocolDefaults::kApiKey,
                              int32_t modulus = ProtocolDefaults::kChecksumModulus)
        : http_("127.0.0.1", port), keyDigest_(Checksum::digestText(key)), modulus_(modulus) {
        // A server that closes early must fail a request, not kill the test.
        signal(SIGPIPE, SIG_IGN);
        http_.set_connection_timeout(5);
        http_.set_read_timeout(10);
    }

    // The reply envelope of a raw body (nothing when there is no readable reply).
    std::optional<Protocol::MsgData> postRaw(const std::string& body,
                                             const std::string& token = "") {
        httplib::Headers headers;
        if (!token.empty()) headers.emplace("Authorization", "Bearer " + token);
        auto res = http_.Post("/", headers, body, "application/x-www-form-urlencoded");
        if (!res) return std::nullopt;
        lastStatus = res->status;
        return Protocol::readMsgData(res->body);
    }

    // Signs `content` with `token` (cc 0 for a login) and posts it.
    std::optional<Protocol::MsgData> send(int32_t cmd, const std::string& content,
                                          const std::string& token = "") {
        Protocol::MsgData m;
        m.cmd = cmd;
        m.content = content;
        if (cmd != Protocol::Login) m.cc = Checksum::checksum(token, content, keyDigest_, modulus_);
        return postRaw(Protocol::toText(m), token);
    }

    Protocol::SVLoginRet login(const std::string& uuid, const std::string& name) {
        Protocol::SVLogin l;
        l.uuid = uuid;
        l.name = name;
        const auto reply = send(Protocol::Login, Protocol::toText(l));
        if (!reply || reply->cmd != Protocol::LoginRet) return {};
        return Protocol::readLoginRet(reply->content).value_or(Protocol::SVLoginRet{});
    }

    // The confirmed best, or -1 when the reply is not a SubmitScoreRet.
    int32_t submit(const std::string& token, int32_t score) {
        Protocol::SVCommonInt s;
        s.content = score;
        const auto reply = send(Protocol::SubmitScore, Protocol::toText(s), token);
        if (!reply || reply->cmd != Protocol::SubmitScoreRet) return -1;
        const auto r = Protocol::readCommonInt(reply->content);
        return r ? r->content : -1;
    }

    std::optional<Protocol::SVRankRet> rank(const std::string& token, int32_t page = 1) {
        Protocol::SVRank q;
        q.needSelfInfo = true;
        q.page = page;
        const auto reply = send(Protocol::Rank, Protocol::toText(q), token);
        if (!reply || reply->cmd != Protocol::RankRet) return std::nullopt;
        return Protocol::readRankRet(reply->content);
    }

    // Replies that wait on a replay of a whole run (slow under the sanitizers) need longer.
    void setReadTimeout(int seconds) { http_.set_read_timeout(seconds); }

    int lastStatus = 0;

private:
    httplib::Client http_;
    std::string keyDigest_;
    int32_t modulus_;
};

// The errCode of an ErrorCode reply, or 0 when the reply is something else.
inline int32_t errorCodeOf(const std::optional<Protocol::MsgData>& reply) {
    if (!reply || reply->cmd != Protocol::ErrorCode) return 0;
    const auto e = Protocol::readErrorCode(reply->content);
    return e ? e->errCode : 0;
}

// Writes `request` and, a moment later, `then` (if any) to a fresh loopback
// connection, reads until the server closes it (or 5 s pass) and returns
// everything that came back.
inline std::string exchangeRaw(int port, const std::string& request, const std::string& then = {}) {
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return {};
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<uint16_t>(port));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    timeval timeout{5, 0};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    std::string reply;
    if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
        send(fd, request.data(), request.size(), MSG_NOSIGNAL) ==
            static_cast<ssize_t>(request.size())) {
        if (!then.empty()) {
            // The pause lets the server take the first part on its own.
            std::this_thread::sleep_for(std::chrono::milliseconds(150));
            send(fd, then.data(), then.size(), MSG_NOSIGNAL);
        }
        char buf[4096];
        ssize_t n = 0;
        while ((n = recv(fd, buf, sizeof buf, 0)) > 0) reply.append(buf, static_cast<size_t>(n));
    }
    close(fd);
    return reply;
}
