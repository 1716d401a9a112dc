// Pictures as the game reads them (a bundle in the override folder may replace
// a built-in one): the bytes of a file decoded to RGBA.
#include "engine/render/Bitmap.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzSetUp();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const Bitmap img = Bitmap::decode(data, size, "fuzz");
    if (!img.empty() && img.pixels.size() != size_t(img.width) * size_t(img.height) * 4)
        __builtin_trap();
    fuzzTidy();
    return 0;
}
