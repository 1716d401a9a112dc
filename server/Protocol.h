#pragma once
// The game protocol as the server reads and writes it: command and error
// numbers, and the text of the records the game defines with it (protocol/).
//
// Every request and reply body is the JSON of an envelope {cmd, cc, content}
// whose `content` is the JSON text of the command's payload record. Fields
// are written in declaration order; reading ignores unknown members and
// keeps the zero value of missing ones, but a member of the wrong type makes
// the whole record unreadable.
#include <cstdint>
#include <optional>
#include <string>

#include "protocol/MsgData.h"
#include "protocol/SVCommon.h"
#include "protocol/SVErrorCode.h"
#include "protocol/SVLogin.h"
#include "protocol/SVRank.h"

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
    // A score whose run was not replayed to it: no log, a log that does not parse, not an
    // endless run, or a replay that ends otherwise.
    ReplayRefused = 1010,
    ContentMismatch = 1011,  // the run was played on other content than the server's
    ReplayTooLong = 1012,    // the log is longer than the server replays
    ReplayTimeout = 1013,    // the replay ran past its time budget
    ReplayBusy = 1014,       // too many replays are waiting
};

// The records themselves, shared with the game.
using ::MsgData;
using ::SVCommonInt;
using ::SVErrorCode;
using ::SVLogin;
using ::SVLoginRet;
using ::SVRank;
using ::SVRankData;
using ::SVRankRet;
using ::SVScoreRun;

// Readers: nothing when the text is not JSON, not an object, or a member has
// the wrong type or range.
std::optional<MsgData> readMsgData(const std::string& text);
std::optional<SVLogin> readLogin(const std::string& text);
std::optional<SVRank> readRank(const std::string& text);
std::optional<SVCommonInt> readCommonInt(const std::string& text);
std::optional<SVScoreRun> readScoreRun(const std::string& text);
// The command of an envelope read only in part: its top-level cmd when the text
// names it before it is cut off, or nothing. (The game writes cmd first.)
std::optional<int32_t> commandAhead(const std::string& start);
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
std::string toText(const SVScoreRun& r);

}  // namespace Protocol
