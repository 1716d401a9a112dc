/*
 * Wraps a command and its content in an envelope and posts it as JSON to the entry's server
 * address.
 */
#include "game/net/ServerMsg.h"

#include "engine/core/JsonRecord.h"
#include "engine/core/Log.h"
#include "game/net/HttpTool.h"
#include "game/net/ZelServerDataMgr.h"

MsgData ServerMsg::Build(GlomerEntry::MsgType cmd, const std::string& content,
                         const std::string& token) {
    MsgData m;
    m.cmd = static_cast<int32_t>(cmd);
    m.cc = 0;
    m.content = content;
    // Login is sent before there is a token to compute from, so its cc stays 0.
    if (cmd != GlomerEntry::MsgType::Login) m.cc = ZelServerDataMgr::CaulCC(token, content);
    return m;
}

bool ServerMsg::Send(GlomerEntry::MsgType cmd, const std::string& content) {
    GlomerEntry* entry = GlomerEntry::inst;
    if (!entry || !GlomerEntry::httpTool) {
        Log::error("net: no server link; command {} not sent", static_cast<int32_t>(cmd));
        return false;
    }
    if (entry->serverUrl == kOffline) {
        // Unsent is failed: whoever waits for the answer (the loading screen) hears so.
        Log::info("net: offline; command {} not sent", static_cast<int32_t>(cmd));
        entry->addFailure();
        return false;
    }
    // Fetched once, so the checksum and the bearer header use the same token; the empty one for
    // Login adds no header.
    const std::string token =
        cmd == GlomerEntry::MsgType::Login ? std::string() : ZelServerDataMgr::inst().Token();
    GlomerEntry::httpTool->Post(entry->serverUrl, JsonRecord::toText(Build(cmd, content, token)),
                                token);
    // True means handed to the HTTP tool, not delivered; later failures, and a request that cannot
    // start, reach the tool's callbacks.
    return true;
}
