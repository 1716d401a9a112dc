// The server's envelope and every protocol record. What a reader accepts must
// write back to text that reads as the same record.
#include <optional>

#include "server/Protocol.h"
#include "tests/fuzz/FuzzSupport.h"

namespace {

// Refused text is fine and ends the check. For accepted text the two written forms are compared,
// not the input, which may be spelled differently from what the writer produces.
template <class R>
void roundTrip(std::optional<R> (*read)(const std::string&), const std::string& text) {
    const std::optional<R> first = read(text);
    if (!first) return;
    const std::string written = Protocol::toText(*first);
    const std::optional<R> again = read(written);
    if (!again || Protocol::toText(*again) != written) __builtin_trap();
}

// Every reader gets the same text, whatever record it was meant for.
void everyRecord(const std::string& text) {
    using namespace Protocol;
    roundTrip<SVLogin>(readLogin, text);
    roundTrip<SVRank>(readRank, text);
    roundTrip<SVCommonInt>(readCommonInt, text);
    roundTrip<SVErrorCode>(readErrorCode, text);
    roundTrip<SVLoginRet>(readLoginRet, text);
    roundTrip<SVRankRet>(readRankRet, text);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzSetUp();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text = fuzzText(data, size);
    roundTrip<Protocol::MsgData>(Protocol::readMsgData, text);
    // The envelope's content is itself the text of a record. The raw input is also tried below, so
    // the record readers are reached even when no envelope can be read.
    if (const auto msg = Protocol::readMsgData(text)) everyRecord(msg->content);
    everyRecord(text);
    fuzzTidy();
    return 0;
}
