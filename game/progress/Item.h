#pragma once
// One row of the item table "table/Item". Ball looks and ball effects are
// items; gift rewards name items. Fields are read from the table by name.
#include <cstdint>
#include <string>

struct Item {
    int32_t id = 0;
    std::string name;
    std::string desc;
    int32_t money_type = 0;   // currency of the price
    int32_t money_value = 0;  // the price
    int32_t grade = 0;        // rarity; for skins also how they are unlocked
    int32_t isShow = 0;       // 1: offered on the skin screen and loaded for the ball
    int32_t extends = 0;      // effects: 1 = on the ball's non-rotating child node

    template <class V>
    void visit(V& v) {
        v("id", id);
        v("name", name);
        v("desc", desc);
        v("money_type", money_type);
        v("money_value", money_value);
        v("grade", grade);
        v("isShow", isShow);
        v("extends", extends);
    }
};
