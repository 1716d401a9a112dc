// The cross-promotion table as the resource server sends it: read as rows,
// sorted and filtered for this app.
#include "game/ads/InterpolateNewMgr.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzSetUp();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto table = InterpolateNewMgr::ParseTable(fuzzText(data, size));
    const auto rows = InterpolateNewMgr::Prepare(table.list, 5);
    for (size_t i = 0; i < rows.size(); ++i) {
        if (rows[i].filterApp.Contains(5)) __builtin_trap();
        if (i > 0 && rows[i].weight < rows[i - 1].weight) __builtin_trap();
    }
    fuzzTidy();
    return 0;
}
