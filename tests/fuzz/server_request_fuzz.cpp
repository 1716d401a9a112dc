// Whole requests through the server's protocol handler, on a real store in a
// temporary folder. When the first byte is odd the envelope is signed with
// the logged-in player's token first, so that the leaderboard and score
// handlers are reached too. Every answer must be an envelope.
#include <stdlib.h>

#include <filesystem>
#include <memory>

#include "server/Checksum.h"
#include "server/GameServer.h"
#include "server/ProtocolDefaults.h"
#include "tests/fuzz/FuzzSupport.h"

namespace {

std::unique_ptr<PlayerStore> store;
std::unique_ptr<GameServer> server;
std::string token;
std::string keyDigest;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzSetUp();
    std::string dir = (std::filesystem::temp_directory_path() / "glomer-fuzz-XXXXXX").string();
    if (!mkdtemp(dir.data())) abort();
    store = PlayerStore::open("", dir, 1);
    GameServer::Options options;
    options.key = ProtocolDefaults::kApiKey;
    options.modulus = ProtocolDefaults::kChecksumModulus;
    options.ratePerSecond = 0;  // the fuzzer sends far more than a player may
    server = std::make_unique<GameServer>(*store, options);
    keyDigest = Checksum::digestText(ProtocolDefaults::kApiKey);
    Protocol::SVLogin login;
    login.uuid = "fuzz-device";
    login.name = "Player_1";
    Protocol::MsgData m;
    m.cmd = Protocol::Login;
    m.content = Protocol::toText(login);
    const auto reply = Protocol::readMsgData(server->handle(Protocol::toText(m), "", "fuzz"));
    const auto ret = reply ? Protocol::readLoginRet(reply->content) : std::nullopt;
    if (!ret) abort();
    token = ret->token;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    std::string body = fuzzText(data + 1, size - 1);
    if (data[0] & 1) {
        if (auto m = Protocol::readMsgData(body)) {
            m->cc = Checksum::checksum(token, m->content, keyDigest,
                                       ProtocolDefaults::kChecksumModulus);
            body = Protocol::toText(*m);
        }
    }
    const std::string reply = server->handle(body, "Bearer " + token, "fuzz");
    if (!Protocol::readMsgData(reply)) __builtin_trap();
    fuzzTidy();
    return 0;
}
