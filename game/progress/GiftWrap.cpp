/*
 * Joins the progress bar and the gift pool behind static calls. Init loads the bar, fills the pool
 * from the table and only then connects their callbacks. AddGiftProgress moves the bar, a full bar
 * offers the pool's current gift, and GetOrGiveUp settles that offer.
 */
#include "game/progress/GiftWrap.h"

#include <cmath>

#include "engine/core/Disposers.h"
#include "engine/core/Log.h"
#include "engine/core/Settings.h"
#include "game/frame/UtilsEvent.h"
#include "game/progress/GiftManager.h"
#include "game/progress/GiftPool.h"
#include "game/progress/GiftTableDataList.h"

void GiftWrap::Init(float _addProgressOneTimes) {
    Disposers::add(&addProgressOneTimes, [] { GiftWrap::Reset(); });
    addProgressOneTimes = _addProgressOneTimes;
    if (!std::isfinite(addProgressOneTimes) || addProgressOneTimes <= 0.f) {
        Log::error("gifts: progress step {} cannot fill the gift bar; using 0.1",
                   _addProgressOneTimes);
        addProgressOneTimes = 0.1f;
    }
    GiftManager::inst().Init();
    std::vector<int32_t> ids;
    for (const GiftTableData& row : GiftTableDataList::list()) ids.push_back(row.id);
    // -1 is the id that stands for no gift; false makes GiveUpGift keep the same gift on offer.
    GiftPool::inst().Init(ids, -1, false);

    GiftManager::inst().OnProgressChange = [](float p) { UtilsEvent::Excute(OnProgressChange, p); };
    GiftManager::inst().OnProgressComplected = [](const GiftData&) {
        // The bar's own gift record is ignored; the offer is the pool's current gift, or nullopt
        // when the table has no row with that id.
        UtilsEvent::Excute(OnProgressComplected, GetGiftTableData(GiftPool::inst().currentGift));
    };
    GiftPool::inst().OnGetGift = [](int32_t g) {
        UtilsEvent::Excute(OnGetGift, GetGiftTableData(g));
    };
}

void GiftWrap::AddGiftProgress() {
    GiftManager::inst().AddPrgress(addProgressOneTimes);
}

void GiftWrap::GetOrGiveUp(bool get) {
    auto tx = Settings::get().transaction();
    if (get)
        GiftPool::inst().GetGift();
    else
        GiftPool::inst().GiveUpGift();
    // Settled in the same transaction, so the taken gift and the restarted bar are stored
    // together.
    GiftManager::inst().SettleCompleted();
    tx.commit();
}

float GiftWrap::currentProgress() {
    return GiftManager::inst().gift_progress;
}

std::optional<GiftTableData> GiftWrap::GetGiftTableData(int32_t giftId) {
    return GiftManager::inst().GetGiftTableData(giftId);
}

void GiftWrap::ResetGift() {
    auto tx = Settings::get().transaction();
    GiftPool::inst().ResetGetedDatas();
    GiftManager::inst().ResetProgress();
    tx.commit();
}

void GiftWrap::Reset() {
    OnProgressComplected = nullptr;
    OnProgressChange = nullptr;
    OnGetGift = nullptr;
    addProgressOneTimes = 0.1f;
}
