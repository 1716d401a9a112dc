// The level data file: the loader's checks, then the pixel pictures the track
// builds from what it kept.
#include <glm/vec3.hpp>

#include "game/track/GlomerMgr.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzSetUp();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    GlomerMgr levels;
    levels.Load(fuzzText(data, size));
    size_t lit = 0;
    for (const CoinUnit& unit : levels.coinUnits) {
        levels.PixelImgAction(unit, false, 1, [&](const glm::vec3&) { ++lit; });
        levels.PixelImgAction(unit, true, 0, [&](const glm::vec3&) { ++lit; });
    }
    for (size_t i = 0; i < levels.coinCombinations.size() + 2; ++i)
        levels.GetCoinCombination(static_cast<int32_t>(i));
    fuzzTidy();
    return 0;
}
