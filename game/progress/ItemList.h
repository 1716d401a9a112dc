#pragma once
// The item table, loaded once on first access from the text asset "table/Item"
// ({"list":[...]}). A missing, empty or malformed asset gives an empty table
// (the reason is logged); rows that are not objects are left out.
#include <vector>

#include "game/progress/Item.h"

class ItemList {
public:
    static constexpr const char* ASSET = "table/Item";

    static const std::vector<Item>& list();

    // Forgets the loaded table so that the next access reads the asset again
    // (the game never does; tests that swap the asset folder do).
    static void Forget();
};
