// The input script of whole runs: parsed, then every event delivered (up to the first
// kill, the kill test's hook, which would end the fuzzer itself).
#include <algorithm>
#include <cstdint>

#include "engine/app/InputScript.h"
#include "engine/core/Input.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzSetUp();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string error;
    auto script = InputScript::parse(fuzzText(data, size), error);
    if (script) {
        int64_t killFrame = INT64_MAX;
        for (const auto& e : script->events())
            if (e.kind == InputScript::Kind::Kill) killFrame = std::min(killFrame, e.frame);
        int64_t last = -1;
        int delivered = 0;
        for (const auto& e : script->events()) {
            if (e.frame >= killFrame) break;
            if (e.frame == last) continue;
            last = e.frame;
            Input::beginFrame();
            if (script->deliver(e.frame) || ++delivered > 64) break;
        }
        Input::reset();
    } else if (error.empty()) {
        __builtin_trap();  // a refusal always says why
    }
    fuzzTidy();
    return 0;
}
