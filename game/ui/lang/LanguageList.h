#pragma once
// The language table, loaded once on first access from the text asset
// "table/Language" ({"list":[...]}). A missing, empty or malformed asset gives
// an empty table (the reason is logged), so every text shows its key.
#include <vector>

#include "game/ui/lang/Language.h"

class LanguageList {
public:
    static constexpr const char* ASSET = "table/Language";

    static const std::vector<Language>& list();

    // Forgets the loaded table so that the next access reads the asset again
    // (the game never does; tests that swap the asset folder do).
    static void Forget();
};
