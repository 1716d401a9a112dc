#pragma once
// A coin layout: one coin unit (or one combination) repeated along a curve or a line.
#include <cstdint>

#include "game/track/DataVectors.h"

struct CoinUnitGroup {
    int32_t id = 0;  // 1-based: a unit (in a module's coinUnits) or a combination (in coinGroups)
    Vector3Data startPos;
    ColorData color;
    int32_t length = 0;   // path length along z; nothing is laid out when 0 or less
    float space = 0;      // distance along the path between two copies
    int32_t formula = 0;  // Formula: 0 Curve, 1 Line
    int32_t lookAt = 0;   // 0: copies face along the path; otherwise they keep zero rotation
    float rateX = 0;
    float xRange = 0;
    float rateY = 0;
    float maxY = 0;
    bool isGradual = false;
    bool isShuLiPix = false;  // pixel pictures stand upright
    ColorData colorEnd;
    int32_t spaceUnit = 0;  // extra gap between pixel columns, in quarter steps

    template <class V>
    void visit(V& v) {
        v("id", id);
        v("startPos", startPos);
        v("color", color);
        v("length", length);
        v("space", space);
        v("formula", formula);
        v("lookAt", lookAt);
        v("rateX", rateX);
        v("xRange", xRange);
        v("rateY", rateY);
        v("maxY", maxY);
        v("isGradual", isGradual);
        v("isShuLiPix", isShuLiPix);
        v("colorEnd", colorEnd);
        v("spaceUnit", spaceUnit);
    }
};
