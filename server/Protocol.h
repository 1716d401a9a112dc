#pragma once
// The records of the game protocol as the server reads and writes them.
//
// Every request and reply body is the JSON of an envelope {cmd, cc, content}
// whose `content` is the JSON text of the command's payload record. Fields
// are written in declaration order; reading ignores unknown members and
// keeps the zero value of missing ones, but a member of the wrong type makes
// the whole record unreadable.
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace Protocol {

enum Command : int32_t {
    HeartBeat = 0,
    ErrorCode = 1,
    Login = 102,
    LoginRet = 103,
    Rank = 200,
    RankRet = 201,
    SubmitScore = 300,
    SubmitScoreRet = 301,
};

// The server's error numbers (errCode of an error record).
enum class Fault : int32_t {
    UnreadableEnvelope = 1001,
    UnknownCommand = 1002,
    WrongChecksum = 1003,
    UnknownToken = 1004,
    BodyTooLarge = 1005,
    TooManyRequests = 1006,
    BadPayload = 1007,
    Internal = 1008,
    NotFound = 1009,
};

struct MsgData {
    int32_t cmd = 0;
    int32_t cc = 0;
    std::string content;
};

struct SVErrorCode {
    int32_t hpCode = 0;
    int32_t errCode = 0;
    std::string errMsg;
};

struct SVLogin {
    std::string uuid;
    std::string name;
    std::string headIcon;
};

struct SVLoginRet {
    int32_t playerId = 0;
    int32_t timeStamp = 0;
    bool isActivaty = false;
    std::string token;
    std::string extends;
};

struct SVRank {
    bool needSelfInfo = false;
    int32_t page = 0;
    int32_t type = 0;
};

struct SVRankData {
    int32_t pid = 0;
    int32_t rank = 0;
    std::string name;
    int64_t value = 0;
    std::string head;
    std::string extends;
};

struct SVRankRet {
    SVRankData selfInfo;
    std::vector<SVRankData> rankInfos;
    int32_t page = 0;
    int32_t type = 0;
};

struct SVCommonInt {
    int32_t content = 0;
};

// Readers: nothing when the text is not JSON, not an object, or a member has
// the wrong type or range.
std::optional<MsgData> readMsgData(const std::string& text);
std::optional<SVLogin> readLogin(const std::string& text);
std::optional<SVRank> readRank(const std::string& text);
std::optional<SVCommonInt> readCommonInt(const std::string& text);
// Test and benchmark clients read replies with these too.
std::optional<SVErrorCode> readErrorCode(const std::string& text);
std::optional<SVLoginRet> readLoginRet(const std::string& text);
std::optional<SVRankRet> readRankRet(const std::string& text);

std::string toText(const MsgData& m);
std::string toText(const SVErrorCode& r);
std::string toText(const SVLogin& r);
std::string toText(const SVLoginRet& r);
std::string toText(const SVRank& r);
std::string toText(const SVRankRet& r);
std::string toText(const SVCommonInt& r);

}  // namespace Protocol
