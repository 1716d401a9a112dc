// The game's reading of server replies: the bytes of a reply body as the
// HTTP link hands them over, the envelope, and the record each command
// carries, handled by the entry as in a run (offline, so nothing is sent).
#include "engine/core/JsonRecord.h"
#include "engine/scene/Scene.h"
#include "game/frame/GlomerEntry.h"
#include "game/net/HttpTool.h"
#include "game/net/ServerMsg.h"
#include "protocol/MsgData.h"
#include "tests/fuzz/FuzzSupport.h"

namespace {
GlomerEntry* entry = nullptr;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzSetUp();
    entry = Scene::get().createNode("GlomerEntry")->addComponent<GlomerEntry>();
    entry->serverUrl = ServerMsg::kOffline;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    MsgData msg;
    if (JsonRecord::fromText(HttpTool::ByteToString(fuzzText(data, size)), msg, "server reply"))
        entry->excuteMsg(msg);
    fuzzTidy();
    return 0;
}
