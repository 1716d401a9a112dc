#pragma once
// Indexed access to the loaded level records for sequencing, the track builder
// and the coin layouts. Everything returned is owned by the loader.
#include <cstdint>
#include <vector>

#include "game/frame/Single.h"
#include "game/track/LvlModoulDatas.h"

class ParkourDataMgr : public Single<ParkourDataMgr> {
public:
    // First call only: takes the records and the class groups from the loader.
    void Init();

    const LvlMoudoul* getLvlModoul(int32_t index) const;
    const CoinUnit* getCoinUnit(int32_t index) const;
    const CoinGroupCombination* getCoinCombination(int32_t index) const;

    const LvlModoulDatas* data = nullptr;
    const std::vector<std::vector<const LvlMoudoul*>>* lvls = nullptr;  // as GlomerMgr::lvlHards
    bool isInit = false;
};
