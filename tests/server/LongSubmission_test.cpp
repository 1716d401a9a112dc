// A score submission carries its run's log, and the densest real run is longer than the
// 64 KiB that bounds every other request: the server reads a submission's body up to the
// size the longest replayed run needs, and refuses any other long body, and a long body from
// an unknown sender, at 64 KiB, without reading the rest.
#include <gtest/gtest.h>

#include <chrono>

#include "protocol/RunLogCodec.h"
#include "server/GameServer.h"
#include "server/Protocol.h"
#include "support/ServerProcess.h"
#include "tests/server/ServerTestClient.h"
#include "tests/support/DenseRunLog.h"

using namespace Protocol;

namespace {

int32_t code(Fault f) {
    return static_cast<int32_t>(f);
}

std::string scoreRun(int32_t score, const std::string& packedLog) {
    SVScoreRun s;
    s.content = score;
    s.runLog = packedLog;
    return toText(s);
}

// Sends a request head and the first `sent` bytes of a body it says is longer, then waits,
// the rest unsent, for the server's reply (5 s at most). Returns the reply's body.
std::string sendPart(int port, const std::string& head, const std::string& sent) {
    const std::string reply = exchangeRaw(port, head + sent);
    const size_t body = reply.find("\r\n\r\n");
    return body == std::string::npos ? std::string() : reply.substr(body + 4);
}

}  // namespace

TEST(LongSubmission, TheDensestLongRunIsTakenAndOtherLongBodiesAreRefusedUnread) {
    TempDir dir;
    // Runs of 36,000 frames at most: a submission body up to scoreBodyFor(36000).
    ServerProcess server(dir.path(), {"--rate-limit", "0", "--replay-max-frames", "36000"});
    ServerTestClient client(server.port());
    const std::string token = client.login("finger-device", "Finger").token;
    ASSERT_FALSE(token.empty());

    // A finger on the glass for all ten minutes, twice a frame: several times 64 KiB.
    const std::string dense = RunLogCodec::pack(denseFingerLog(36000, 2).toCompact());
    ASSERT_GT(dense.size(), 3 * GameServer::kMaxBody);
    const auto taken = client.send(SubmitScore, scoreRun(4321, dense), token);
    ASSERT_TRUE(taken);
    EXPECT_EQ(taken->cmd, SubmitScoreRet) << taken->content;
    EXPECT_EQ(client.rank(token)->selfInfo.value, 4321);

    const size_t limit = GameServer::scoreBodyFor(36000);
    const std::string pad(GameServer::kMaxBody + 1000, 'A');
    const struct {
        const char* what;
        std::string body;
        Fault fault;
    } refused[] = {
        {"a submission past its limit", toText(MsgData{SubmitScore, 0, std::string(limit, ' ')}),
         Fault::BodyTooLarge},
        {"a long login", toText(MsgData{Login, 0, pad}), Fault::BodyTooLarge},
        {"a long rank page", toText(MsgData{Rank, 0, pad}), Fault::BodyTooLarge},
        // The command read in part is 300, the envelope's last word is another.
        {"a long body that names two commands",
         R"({"cmd":300,"cc":0,"content":")" + pad + R"(","cmd":200})", Fault::BodyTooLarge},
    };
    for (const auto& r : refused) {
        EXPECT_EQ(errorCodeOf(client.postRaw(r.body, token)), code(r.fault)) << r.what;
    }
    // A long submission is for a known player only.
    EXPECT_EQ(errorCodeOf(client.send(SubmitScore, scoreRun(5000, dense), "not-a-token")),
              code(Fault::UnknownToken));

    // Refused at 64 KiB, the rest of the body never sent: the answer comes all the same.
    const std::string head = "POST / HTTP/1.1\r\nHost: x\r\nAuthorization: Bearer " + token +
                             "\r\nContent-Length: 300000\r\n\r\n";
    const auto begun = std::chrono::steady_clock::now();
    EXPECT_EQ(errorCodeOf(readMsgData(
                  sendPart(server.port(), head, R"({"cmd":102,"cc":0,"content":")" + pad))),
              code(Fault::BodyTooLarge));
    const std::string stranger =
        "POST / HTTP/1.1\r\nHost: x\r\nAuthorization: Bearer 00ff\r\nContent-Length: "
        "300000\r\n\r\n";
    EXPECT_EQ(errorCodeOf(readMsgData(
                  sendPart(server.port(), stranger, R"({"cmd":300,"cc":0,"content":")" + pad))),
              code(Fault::UnknownToken));
    EXPECT_LT(std::chrono::steady_clock::now() - begun, std::chrono::seconds(4));
    // The board holds the one run.
    EXPECT_EQ(client.rank(token)->rankInfos.size(), 1u);
}
