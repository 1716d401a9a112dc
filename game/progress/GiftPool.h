#pragma once
// The gifts still to be taken, in a random order, and the one offered now.
// A gift is never dealt twice until every gift has been taken; after that the
// current gift is the sentinel allGetedDatas (-1) and completions offer nothing.
//
// Stored keys:
//   "GIFT_POOL_GETED"    int32 list  ids not yet taken, shuffled (first = current)
//   "GIFT_POOL_CURRENT"  int         the current id, -1 for none
//   "GIFT_POOL__FIRST"   int         1 until the pool has been stored once (absent = 1)
//   "GIFT_POOL_KNOWN"    int32 list  the ids the pool was built from, so that at
//                                    Init gifts added to the table since join it
#include <cstdint>
#include <optional>
#include <vector>

#include "engine/core/Callback.h"
#include "game/frame/Single.h"

class GiftPool : public Single<GiftPool> {
public:
    static constexpr const char* Cache_Geted = "GIFT_POOL_GETED";
    static constexpr const char* Cache_Current = "GIFT_POOL_CURRENT";
    static constexpr const char* Cache_FIRST = "GIFT_POOL__FIRST";
    static constexpr const char* Cache_Known = "GIFT_POOL_KNOWN";

    // Called with the current id when a gift is taken (this grants it).
    Callback<void(int32_t giftId)> OnGetGift;

    std::vector<int32_t> datas;
    std::optional<std::vector<int32_t>> datas_noGeted;
    int32_t currentGift = -1;
    bool isInit = false;
    int32_t allGetedDatas = -1;
    bool currentCanChange = false;
    bool isFirst = true;

    // `_datas`: every gift id of the table, in table order. The stored pool is
    // reconciled with it: ids the table no longer has are dropped, ids new to
    // the table join, and a current gift that the table lost is dealt again.
    void Init(const std::vector<int32_t>& _datas, int32_t _allGetedDatas, bool _currentCanChange);
    // Grants the current gift (OnGetGift), takes it out of the pool and deals the next.
    void GetGift();
    // Leaving the current gift: a new one is dealt only when currentCanChange.
    void GiveUpGift();
    int32_t GetCurrentGift() const { return currentGift; }
    // Every gift back into the pool, dealt afresh.
    void ResetGetedDatas();

private:
    void Reconcile();
    void resetCurrent();
    void SavePool();
    static void RandomList(std::vector<int32_t>& list);
    bool InTable(int32_t id) const;
};
