// glomer-server's connection handling: idle and slow connections from another
// process do not hold up a fresh one, deadlines close slow ones, one address
// gets a bounded number of connections, and after a fault that closes a
// connection nothing more on it is answered.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "support/ServerProcess.h"
#include "tests/server/ServerTestClient.h"

using namespace std::chrono_literals;

namespace {

int connectTo(int port) {
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

bool sendAll(int fd, const std::string& s) {
    size_t off = 0;
    while (off < s.size()) {
        const ssize_t n = send(fd, s.data() + off, s.size() - off, MSG_NOSIGNAL);
        if (n <= 0) return false;
        off += static_cast<size_t>(n);
    }
    return true;
}

// Everything the server sends until it closes the connection or `wait` passes.
std::string readUntilClosed(int fd, std::chrono::milliseconds wait) {
    std::string out;
    const auto end = std::chrono::steady_clock::now() + wait;
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            end - std::chrono::steady_clock::now());
        pollfd p{fd, POLLIN, 0};
        if (left.count() <= 0 || poll(&p, 1, static_cast<int>(left.count())) <= 0) break;
        char buf[4096];
        const ssize_t n = recv(fd, buf, sizeof buf, 0);
        if (n <= 0) break;
        out.append(buf, static_cast<size_t>(n));
    }
    return out;
}

size_t count(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

std::string post(const std::string& body, const std::string& extraHeaders = "") {
    return "POST / HTTP/1.1\r\nHost: x\r\nContent-Length: " + std::to_string(body.size()) + "\r\n" +
           extraHeaders + "\r\n" + body;
}

// A second process that holds `idle` idle connections (half of them after one
// answered request) and `slow` connections that send a request head one byte
// every 200 ms. It writes one byte to `ready` when all are open and runs
// until killed.
pid_t holdConnections(int port, int idle, int slow, int ready) {
    const pid_t pid = fork();
    if (pid != 0) return pid;
    std::vector<int> fds;
    const std::string request = post(R"({"cmd":0,"cc":0,"content":""})");
    for (int i = 0; i < idle; ++i) {
        const int fd = connectTo(port);
        if (fd < 0) _exit(1);
        if (i % 2 == 0) {
            if (!sendAll(fd, request)) _exit(1);
            char buf[1024];
            if (recv(fd, buf, sizeof buf, 0) <= 0) _exit(1);
        }
        fds.push_back(fd);
    }
    std::vector<int> slowFds;
    for (int i = 0; i < slow; ++i) {
        const int fd = connectTo(port);
        if (fd < 0) _exit(1);
        slowFds.push_back(fd);
    }
    if (write(ready, "r", 1) != 1) _exit(1);
    const std::string head = "POST / HTTP/1.1\r\nHost: x\r\nContent-Length: 2\r\n\r\n{}";
    for (size_t at = 0;; at = (at + 1) % head.size()) {
        for (const int fd : slowFds) send(fd, &head[at], 1, MSG_NOSIGNAL);
        std::this_thread::sleep_for(200ms);
    }
}

TEST(ServerConnections, IdleAndTricklingConnectionsDoNotHoldUpAFreshLogin) {
    TempDir dir;
    ServerProcess server(dir.path(),
                         {"--rate-limit", "0", "--max-connections-per-address", "1000"});
    int pipeFds[2];
    ASSERT_EQ(pipe(pipeFds), 0);
    const pid_t holder = holdConnections(server.port(), 500, 100, pipeFds[1]);
    ASSERT_GT(holder, 0);
    close(pipeFds[1]);
    pollfd p{pipeFds[0], POLLIN, 0};
    char c = 0;
    const bool ready = poll(&p, 1, 20000) == 1 && read(pipeFds[0], &c, 1) == 1;
    close(pipeFds[0]);

    std::vector<double> millis;
    if (ready) {
        for (int i = 0; i < 5; ++i) {
            const auto start = std::chrono::steady_clock::now();
            ServerTestClient fresh(server.port());
            const auto login = fresh.login("fresh-" + std::to_string(i), "Player_1");
            millis.push_back(
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                    .count());
            EXPECT_FALSE(login.token.empty());
        }
    }
    kill(holder, SIGKILL);
    waitpid(holder, nullptr, 0);
    ASSERT_TRUE(ready) << "the second process could not open its connections";
    // The old thread-per-connection server answered after the slow ones gave
    // up (seconds); the latency goal itself is measured by the server benchmark.
    for (const double ms : millis) EXPECT_LT(ms, 1000.0);
}

TEST(ServerConnections, SlowHeadsAndIdleConnectionsAreClosedAtTheirDeadlines) {
    TempDir dir;
    ServerProcess server(dir.path(),
                         {"--rate-limit", "0", "--head-timeout", "0.3", "--idle-timeout", "0.5"});
    // A head that never ends is cut off: the connection closes without a reply.
    const int slow = connectTo(server.port());
    ASSERT_TRUE(sendAll(slow, "POST / HTTP/1.1\r\nHost: x\r\n"));
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(readUntilClosed(slow, 5s), "");
    EXPECT_LT(std::chrono::steady_clock::now() - start, 4s);
    close(slow);

    // A kept-alive connection may wait longer than a head may take, then goes.
    const int idle = connectTo(server.port());
    ASSERT_TRUE(sendAll(idle, post(R"({"cmd":0,"cc":0,"content":""})")));
    std::this_thread::sleep_for(400ms);
    ASSERT_TRUE(sendAll(idle, post(R"({"cmd":0,"cc":0,"content":""})")));
    const std::string replies = readUntilClosed(idle, 5s);
    EXPECT_EQ(count(replies, "HTTP/1.1 200"), 2u) << replies;
    close(idle);
}

TEST(ServerConnections, OneAddressGetsAtMostItsShareOfConnections) {
    TempDir dir;
    ServerProcess server(dir.path(), {"--rate-limit", "0", "--max-connections-per-address", "3"});
    std::vector<int> held;
    for (int i = 0; i < 3; ++i) held.push_back(connectTo(server.port()));
    std::this_thread::sleep_for(100ms);  // the server has taken them
    const int extra = connectTo(server.port());
    ASSERT_GE(extra, 0);
    // The fourth is closed at once, unanswered.
    sendAll(extra, post(R"({"cmd":0,"cc":0,"content":""})"));
    EXPECT_EQ(readUntilClosed(extra, 3s), "");
    close(extra);
    // Once one goes, a new one is served again.
    close(held.back());
    held.pop_back();
    std::this_thread::sleep_for(100ms);
    ServerTestClient client(server.port());
    EXPECT_FALSE(client.login("d", "Player_1").token.empty());
    for (const int fd : held) close(fd);
}

TEST(ServerConnections, AfterAFaultThatClosesTheConnectionNothingMoreIsAnswered) {
    TempDir dir;
    ServerProcess server(dir.path(), {"--rate-limit", "0"});
    // An over-long body whose tail is itself a request, then another request.
    const std::string inner = post(R"({"cmd":0,"cc":0,"content":""})");
    std::string body(64 * 1024, ' ');
    body += inner;
    const int fd = connectTo(server.port());
    ASSERT_TRUE(sendAll(fd, post(body) + inner));
    const std::string replies = readUntilClosed(fd, 5s);
    close(fd);
    EXPECT_EQ(count(replies, "HTTP/1.1 "), 1u) << replies;
    EXPECT_NE(replies.find("1005"), std::string::npos) << replies;
    EXPECT_NE(replies.find("Connection: close"), std::string::npos);
    EXPECT_EQ(replies.find("Keep-Alive"), std::string::npos);

    // A broken head is answered once too, and the connection goes.
    const int bad = connectTo(server.port());
    ASSERT_TRUE(sendAll(bad, "NOT HTTP AT ALL\r\n\r\n" + inner));
    const std::string refused = readUntilClosed(bad, 5s);
    close(bad);
    EXPECT_EQ(count(refused, "HTTP/1.1 "), 1u) << refused;
}

}  // namespace
