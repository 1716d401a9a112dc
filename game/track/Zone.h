#pragma once
// A whole-number range; part of the level record family, not referenced by the file.
#include <cstdint>

struct Zone {
    int32_t min = 0;
    int32_t max = 0;

    template <class V>
    void visit(V& v) {
        v("min", min);
        v("max", max);
    }
};
