/*
 * Deals gifts one at a time from a shuffled pool of ids not yet taken. Init loads the stored
 * state, matches it to the table and deals if no gift is current; GetGift grants the current id,
 * removes it and deals again. The current gift stays in the pool until it is taken, and changes to
 * pool and current id are stored as they are made.
 */
#include "game/progress/GiftPool.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Settings.h"
#include "game/frame/UtilsEvent.h"
#include "game/progress/UtilsTableData.h"

void GiftPool::Init(const std::vector<int32_t>& _datas, int32_t _allGetedDatas,
                    bool _currentCanChange) {
    auto tx = Settings::get().transaction();
    allGetedDatas = _allGetedDatas;
    isInit = true;
    currentCanChange = _currentCanChange;
    datas.clear();
    // The sentinel is kept out of datas, or a real gift could not be told from an empty pool.
    for (int32_t id : _datas) {
        if (id != allGetedDatas) datas.push_back(id);
    }
    isFirst = Settings::get().getInt(Cache_FIRST, 1) == 1;
    datas_noGeted = UtilsTableData::GetIntListFromCache(Cache_Geted, true);
    currentGift = Settings::get().getInt(Cache_Current, -1);
    if (!isFirst) Reconcile();
    if (!datas_noGeted && isFirst) {
        datas_noGeted = datas;
        SavePool();
    }
    if (currentGift == allGetedDatas) resetCurrent();
    tx.commit();
}

bool GiftPool::InTable(int32_t id) const {
    return std::find(datas.begin(), datas.end(), id) != datas.end();
}

// Example: the pool was built from {1,2,3}, holds {3,1} since 2 was taken, and the table is now
// {1,2,4}. Then 3 is dropped, 2 stays out as already known, 4 joins, and the pool becomes {1,4}.
void GiftPool::Reconcile() {
    // The ids the pool was last built from; a store from before this key was
    // kept is taken to match the table as it is now.
    const std::optional<std::vector<int32_t>> known =
        UtilsTableData::GetIntListFromCache(Cache_Known, true);
    const std::vector<int32_t>& before = known ? *known : datas;

    std::vector<int32_t> pool;
    bool changed = false;
    if (datas_noGeted) {
        for (int32_t id : *datas_noGeted) {
            if (!InTable(id) || std::find(pool.begin(), pool.end(), id) != pool.end()) {
                Log::error(
                    "gifts: gift {} of the stored pool is not in the gift table (or twice); "
                    "dropped",
                    id);
                changed = true;
                continue;
            }
            pool.push_back(id);
        }
    }
    for (int32_t id : datas) {
        if (std::find(before.begin(), before.end(), id) != before.end()) continue;
        if (std::find(pool.begin(), pool.end(), id) != pool.end()) continue;
        pool.push_back(id);  // new in the table since the pool was built
        changed = true;
    }
    // Even a changed order stores the new id list; an id that leaves the table and later returns
    // then counts as new.
    if (known && *known != datas) changed = true;
    if (changed) {
        // An exhausted pool stays none unless new gifts joined it.
        if (datas_noGeted || !pool.empty()) datas_noGeted = std::move(pool);
        SavePool();
    }
    // The gift is only marked as missing here; Init deals the replacement after the pool is
    // settled.
    if (currentGift != allGetedDatas && !InTable(currentGift)) {
        Log::error("gifts: current gift {} is not in the gift table; dealing another", currentGift);
        currentGift = allGetedDatas;
    }
}

void GiftPool::SavePool() {
    // An absent pool is stored as an empty list. Clearing the first-run mark below stops a later
    // Init from refilling a pool that has run out.
    UtilsTableData::SaveDatas(Cache_Geted, datas_noGeted ? *datas_noGeted : std::vector<int32_t>{});
    UtilsTableData::SaveDatas(Cache_Known, datas);
    if (isFirst) {
        isFirst = false;
        Settings::get().setInt(Cache_FIRST, 0);
    }
}

void GiftPool::RandomList(std::vector<int32_t>& list) {
    const int n = static_cast<int>(list.size());
    for (int i = 0; i < n; ++i) {
        const int j = Random::range(0, n);  // 0..n-1, both ends included
        std::swap(list[i], list[j]);
    }
}

void GiftPool::resetCurrent() {
    if (datas_noGeted && !datas_noGeted->empty()) {
        RandomList(*datas_noGeted);
        currentGift = datas_noGeted->front();
        SavePool();
    } else {
        // A real current gift here means the last one was just taken, so the emptied pool is
        // saved; with the sentinel already current there is nothing new to save.
        if (currentGift != allGetedDatas) SavePool();
        currentGift = allGetedDatas;
    }
    Settings::get().setInt(Cache_Current, currentGift);
}

void GiftPool::GetGift() {
    if (!isInit) {
        Log::error("未初始化GIFTPOOL");
        return;
    }
    // Granting and taking the gift out of the pool land together.
    auto tx = Settings::get().transaction();
    // Listeners run before the id leaves the pool, while currentGift still names the granted gift.
    UtilsEvent::Excute(OnGetGift, currentGift);
    if (!datas_noGeted) {
        Log::error("datas_noGeted==null");
        tx.commit();
        return;
    }
    auto pos = std::find(datas_noGeted->begin(), datas_noGeted->end(), currentGift);
    if (pos != datas_noGeted->end()) datas_noGeted->erase(pos);
    resetCurrent();
    tx.commit();
}

void GiftPool::GiveUpGift() {
    // The gift left behind is still in the pool, so the shuffle may deal it again.
    if (currentCanChange) resetCurrent();
}

void GiftPool::ResetGetedDatas() {
    auto tx = Settings::get().transaction();
    datas_noGeted.reset();
    currentGift = -1;
    Settings::get().remove(Cache_Geted);
    Settings::get().remove(Cache_Current);
    Settings::get().setInt(Cache_FIRST, 1);
    isFirst = true;
    // Init clears datas before reading its argument, so it needs a copy.
    const std::vector<int32_t> all = datas;
    Init(all, allGetedDatas, currentCanChange);
    tx.commit();
}
