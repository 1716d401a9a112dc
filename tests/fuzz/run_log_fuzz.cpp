// A submitted run log as the replayer reads it: unpacked (base64 and zlib), then parsed;
// the raw text is parsed too. A parsed log writes itself back to a text and to the compact
// form, and each parses the same.
#include "game/frame/RunLog.h"
#include "protocol/RunLogCodec.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzSetUp();
    return 0;
}

namespace {
void parse(const std::string& text) {
    std::string error;
    const auto log = RunLog::parse(text, 108000, error);
    if (!log) {
        if (error.empty()) __builtin_trap();  // a refusal always says why
        return;
    }
    const auto again = RunLog::parse(log->toText(), 108000, error);
    if (!again || again->toText() != log->toText()) __builtin_trap();
    const auto compact = RunLog::parse(log->toCompact(), 108000, error);
    if (!compact || compact->toText() != log->toText()) __builtin_trap();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string input = fuzzText(data, size);
    parse(input);
    std::string error;
    if (const auto text = RunLogCodec::unpack(input, 1 << 20, error)) {
        parse(*text);
    } else if (error.empty()) {
        __builtin_trap();
    }
    fuzzTidy();
    return 0;
}
