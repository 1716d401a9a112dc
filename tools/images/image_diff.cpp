// Compares two screenshots of the same size: prints the mean absolute
// difference per channel, the share of pixels that differ by more than a few
// steps in any channel, and the largest difference; optionally writes the two
// side by side with the difference (amplified four times) as a third panel.
//   image_diff BEFORE.png AFTER.png [SIDE_BY_SIDE.png]
#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "engine/render/Bitmap.h"

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: image_diff BEFORE.png AFTER.png [SIDE_BY_SIDE.png]\n");
        return 2;
    }
    const Bitmap a = Bitmap::load(argv[1]), b = Bitmap::load(argv[2]);
    if (a.empty() || b.empty() || a.width != b.width || a.height != b.height) {
        std::fprintf(stderr, "image_diff: both pictures must load and have the same size\n");
        return 2;
    }
    constexpr int kThreshold = 8;
    const size_t n = size_t(a.width) * size_t(a.height);
    double sum = 0;
    size_t differing = 0;
    int largest = 0;
    Bitmap side;
    side.width = a.width * 3;
    side.height = a.height;
    side.pixels.assign(size_t(side.width) * size_t(side.height) * 4, 255);
    for (int y = 0; y < a.height; ++y) {
        for (int x = 0; x < a.width; ++x) {
            const size_t i = (size_t(y) * size_t(a.width) + size_t(x)) * 4;
            const size_t row = size_t(y) * size_t(side.width) * 4;
            int most = 0;
            for (int c = 0; c < 3; ++c) {
                const int d = std::abs(int(a.pixels[i + c]) - int(b.pixels[i + c]));
                sum += d;
                most = std::max(most, d);
                side.pixels[row + size_t(x) * 4 + c] = a.pixels[i + c];
                side.pixels[row + size_t(x + a.width) * 4 + c] = b.pixels[i + c];
                side.pixels[row + size_t(x + 2 * a.width) * 4 + c] = uint8_t(std::min(255, d * 4));
            }
            differing += most > kThreshold;
            largest = std::max(largest, most);
        }
    }
    std::printf(
        "mean abs difference %.3f / 255, pixels differing by more than %d: %.2f %%, "
        "largest %d\n",
        sum / double(n * 3), kThreshold, 100.0 * double(differing) / double(n), largest);
    if (argc > 3 && !side.savePng(argv[3])) return 1;
    return 0;
}
