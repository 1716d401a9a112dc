/*
 * Keeps pointers into the loader's records and answers index look-ups on them, giving null before
 * Init has run.
 */
#include "game/track/ParkourDataMgr.h"

#include "game/track/GlomerMgr.h"

void ParkourDataMgr::Init() {
    if (isInit) return;
    isInit = true;
    GlomerMgr& g = GlomerMgr::inst();
    data = &g.datas;
    lvls = &g.lvlHards;
}

namespace {
template <class T>
const T* at(const std::vector<T>* list, int32_t index) {
    // The sign is tested before the cast, since -1 as a size_t would be a huge index. Callers pass
    // a 1-based number minus one, so number 0 ends here as null.
    if (!list || index < 0 || static_cast<size_t>(index) >= list->size()) return nullptr;
    return &(*list)[static_cast<size_t>(index)];
}
}  // namespace

const LvlMoudoul* ParkourDataMgr::getLvlModoul(int32_t index) const {
    return at(data ? &data->lvls : nullptr, index);
}

const CoinUnit* ParkourDataMgr::getCoinUnit(int32_t index) const {
    return at(data ? &data->coinUnits : nullptr, index);
}

const CoinGroupCombination* ParkourDataMgr::getCoinCombination(int32_t index) const {
    return at(data ? &data->coinCombinations : nullptr, index);
}
