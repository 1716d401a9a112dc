#pragma once
// The gift table, loaded once on first access from the text asset
// "table/GiftTableData" ({"list":[...]}). A missing, empty or malformed asset
// gives an empty table (the reason is logged); rows that are not objects are
// left out.
#include <vector>

#include "game/progress/GiftTableData.h"

class GiftTableDataList {
public:
    static constexpr const char* ASSET = "table/GiftTableData";

    static const std::vector<GiftTableData>& list();

    // Forgets the loaded table so that the next access reads the asset again
    // (the game never does; tests that swap the asset folder do).
    static void Forget();
};
