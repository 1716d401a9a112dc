#pragma once
// How every request to the game server is made: the payload's JSON in an
// envelope, signed with the login token for every command but Login, posted
// to the entry's server address. The token also travels in an
// "Authorization: Bearer" header, so the server can tell who signed.
#include <string>

#include "game/frame/GlomerEntry.h"
#include "protocol/MsgData.h"

class ServerMsg {
public:
    // The server address that keeps the game offline (the tests' runs use it).
    static constexpr const char* kOffline = "off";

    static MsgData Build(GlomerEntry::MsgType cmd, const std::string& content,
                         const std::string& token);
    // Posts through the entry's link; false when nothing was sent (no entry, offline).
    static bool Send(GlomerEntry::MsgType cmd, const std::string& content);
};
