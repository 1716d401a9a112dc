// The digest text and the request checksum, against values computed
// independently of this code (MD5 bytes in decimal, the digit string read as
// a correctly rounded double, fmod, truncation).
#include "server/Checksum.h"

#include <gtest/gtest.h>

#include "engine/core/JsonRecord.h"
#include "engine/core/Settings.h"
#include "game/net/APIKey.h"
#include "game/net/ServerMsg.h"
#include "game/net/UtilsMD5.h"
#include "game/net/ZelServerDataMgr.h"
#include "protocol/SVLogin.h"
#include "server/ProtocolDefaults.h"
#include "support/Fixture.h"

namespace {

class ChecksumTest : public WorldTest {};

TEST_F(ChecksumTest, DigestTextVectors) {
    struct Case {
        std::string in, out;
    };
    const std::vector<Case> cases = {
        {"abc", "14418015260210791762141506312540225127114"},
        // 16 bytes, a 0 byte as the single digit "0", a 4 and a 9 unpadded: 40 digits.
        {"", "2122914021714301784233128915223624866126"},
        // UTF-8 bytes of a Chinese display name.
        {"玩家小明", "786482891118411975172194188230419062240"},
    };
    for (const auto& c : cases) EXPECT_EQ(UtilsMD5::GetMd5(c.in), c.out) << c.in;
}

TEST_F(ChecksumTest, ChecksumVectorsWithTheDefaultKey) {
    struct Case {
        std::string token, content;
        int32_t cc;
    };
    const std::vector<Case> cases = {
        {"0123456789abcdef0123456789abcdef", R"({"content":900})", 247838680},
        {"", R"({"needSelfInfo":true,"page":1,"type":0})", 238700612},
        {"15ad1aae0c7417936c8d4a1d7a1da334", R"({"uuid":"u","name":"玩家小明","headIcon":""})",
         234881217},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ZelServerDataMgr::CaulCC(c.token, c.content), c.cc) << c.content;
        // The server computes the same.
        EXPECT_EQ(
            Checksum::checksum(c.token, c.content, Checksum::digestText(ProtocolDefaults::kApiKey),
                               ProtocolDefaults::kChecksumModulus),
            c.cc);
    }
}

TEST_F(ChecksumTest, KeyAndModulusAreSettings) {
    EXPECT_EQ(APIKey::Key(), ProtocolDefaults::kApiKey);
    EXPECT_EQ(APIKey::Key().size(), 25u);
    EXPECT_EQ(APIKey::Modulus(), ProtocolDefaults::kChecksumModulus);
    Settings::get().setString(APIKey::kKeySetting, "abc");
    Settings::get().setInt(APIKey::kModulusSetting, 2147483647);
    EXPECT_EQ(ZelServerDataMgr::CaulCC("abc", "abc"), 1504593574);
    Settings::get().setInt(APIKey::kModulusSetting, 0);  // absurd: the default, logged
    EXPECT_EQ(APIKey::Modulus(), ProtocolDefaults::kChecksumModulus);
    EXPECT_GE(Log::errorCount(), 1u);
}

TEST_F(ChecksumTest, TheEnvelopeEmbedsThePayloadAsEscapedText) {
    SVLogin login;
    login.uuid = "…";
    login.name = "Player_1234";
    const MsgData m =
        ServerMsg::Build(GlomerEntry::MsgType::Login, JsonRecord::toText(login), "ignored");
    EXPECT_EQ(
        JsonRecord::toText(m),
        R"({"cmd":102,"cc":0,"content":"{\"uuid\":\"…\",\"name\":\"Player_1234\",\"headIcon\":\"\"}"})");

    // Every other command is signed over the exact content text, quotes and all.
    const std::string content = R"({"content":"say \"hi\""})";
    const MsgData signedMsg = ServerMsg::Build(GlomerEntry::MsgType::Rank, content, "tok");
    EXPECT_EQ(signedMsg.cc, ZelServerDataMgr::CaulCC("tok", content));
    MsgData back;
    ASSERT_TRUE(JsonRecord::fromText(JsonRecord::toText(signedMsg), back));
    EXPECT_EQ(back.content, content);
}

}  // namespace
