#pragma once
// The gift record kept under "GIFT_STRING". Nothing in the game reads its
// fields; `gift` is an untyped reference and is not stored.
#include <any>
#include <cstdint>
#include <string>

struct GiftData {
    std::any gift;
    std::string giftString;
    int32_t value = 0;

    template <class V>
    void visit(V& v) {
        v("giftString", giftString);
        v("value", value);
    }
};
