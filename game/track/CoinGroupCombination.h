#pragma once
// Several coin units laid out together, each in its own colour and height.
#include <cstdint>
#include <string>
#include <vector>

#include "game/track/DataVectors.h"

struct CoinICP {
    int32_t id = 0;  // 1-based unit reference
    ColorData c;
    float z = 0;  // added to the y of every block of this member

    template <class V>
    void visit(V& v) {
        v("id", id);
        v("c", c);
        v("z", z);
    }
};

struct CoinGroupCombination {
    int32_t id = 0;    // not used for lookup (that is by list index)
    std::string name;  // editor label
    std::vector<CoinICP> units;

    template <class V>
    void visit(V& v) {
        v("id", id);
        v("name", name);
        v("units", units);
    }
};
