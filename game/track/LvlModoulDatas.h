/*
 * Holds the three lists that GlomerMgr loads, checks and looks up by position; visit hands each
 * one to the visitor under its key.
 */
#pragma once
// The root record of the level data file.
#include <vector>

#include "game/track/CoinGroupCombination.h"
#include "game/track/CoinUnit.h"
#include "game/track/LvlMoudoul.h"

struct LvlModoulDatas {
    std::vector<LvlMoudoul> lvls;
    std::vector<CoinUnit> coinUnits;
    std::vector<CoinGroupCombination> coinCombinations;

    template <class V>
    void visit(V& v) {
        v("lvls", lvls);
        v("coinUnits", coinUnits);
        v("coinCombinations", coinCombinations);
    }
};
