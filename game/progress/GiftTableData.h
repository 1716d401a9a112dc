#pragma once
// One row of the gift table "table/GiftTableData".
#include <cstdint>

struct GiftTableData {
    int32_t id = 0;      // unique in the table
    int32_t itemId = 0;  // a money item (20000..29999) or a skin item (10000..19999)
    int32_t value = 0;   // coins of a money gift; unused for skins

    template <class V>
    void visit(V& v) {
        v("id", id);
        v("itemId", itemId);
        v("value", value);
    }
    bool operator==(const GiftTableData&) const = default;
};
