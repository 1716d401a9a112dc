#pragma once
// The shape of a coin unit: a list of block positions, or a pixel picture of up to 16 columns.
#include <cstdint>
#include <vector>

#include "game/track/DataVectors.h"

struct CoinUnit {
    int32_t id = 0;  // coin template number (0-based) used for every block of the unit
    bool isPixelImg = false;
    bool isSinglePixel = false;     // centred on column 7 instead of 8
    std::vector<int32_t> pixelPos;  // one entry per row; bit k lights column k
    std::vector<Vector3Data> poses;

    template <class V>
    void visit(V& v) {
        v("id", id);
        v("isPixelImg", isPixelImg);
        v("isSinglePixel", isSinglePixel);
        v("pixelPos", pixelPos);
        v("poses", poses);
    }
};
