// The input log of a recorded run (--replay FILE): parsed, its stored run state put back into
// the store, then every input delivered. A log is outside input: it may come from another
// machine, a bug report or a truncated write.
#include "engine/app/InputLog.h"
#include "engine/core/Input.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzSetUp();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string error;
    auto log = InputLog::parse(fuzzText(data, size), error);
    if (log) {
        log->restoreStore();
        // Only the run's own state reaches the store, and all of it does.
        for (const InputLog::Stored& s : log->store)
            if (!InputLog::isStateKey(s.key) || !Settings::get().has(s.key)) __builtin_trap();
        for (const auto& [key, value] : Settings::get().entries())
            if (!InputLog::isStateKey(key)) __builtin_trap();
        int64_t last = -1;
        int delivered = 0;
        for (const auto& e : log->script.events()) {
            if (e.frame == last) continue;
            last = e.frame;
            Input::beginFrame();
            if (log->script.deliver(e.frame) || ++delivered > 64) break;
        }
        Input::reset();
        Settings::get().removeAll();
    } else if (error.empty()) {
        __builtin_trap();  // a refusal always says why
    }
    fuzzTidy();
    return 0;
}
