// The command line (one argument a line), with the ad network simulator's
// settings it carries; and those settings read on their own.
#include "engine/app/Options.h"
#include "engine/platform/AdNetwork.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzSetUp();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text = fuzzText(data, size);
    std::vector<std::string> args;
    size_t start = 0;
    for (size_t i = 0; i <= text.size(); ++i) {
        if (i == text.size() || text[i] == '\n') {
            args.push_back(text.substr(start, i - start));
            start = i + 1;
        }
    }
    std::string error;
    if (!Options::parse(args, error) && error.empty()) __builtin_trap();  // a refusal says why
    error.clear();
    if (!AdNetwork::Config::parse(text, error) && error.empty()) __builtin_trap();
    fuzzTidy();
    return 0;
}
