/*
 * Advances the gift bar, tells its listeners and stores the result. Init loads the progress and
 * the gift record; AddPrgress then raises the bar, and on completion memory restarts at 0 while
 * the store keeps 1 until SettleCompleted or a further change writes the real value.
 */
#include "game/progress/GiftManager.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Settings.h"
#include "game/frame/UtilsEvent.h"
#include "game/progress/GiftTableDataList.h"
#include "game/progress/UtilsTableData.h"

void GiftManager::Init() {
    inited_ = true;
    gift_progress = Settings::get().getFloat(GIFT_PROGRESS, 0.f);
    // A broken stored value (not a number, or below 0) would stop gifts for good.
    if (!std::isfinite(gift_progress) || gift_progress < 0.f) {
        Log::error("gifts: stored progress {} is not usable; starting from 0", gift_progress);
        gift_progress = 0.f;
    }
    target = UtilsTableData::GetCacheData<GiftData>(GIFT_STRING).value_or(GiftData{});
    UtilsEvent::Excute(OnInit);
}

void GiftManager::AddPrgress(float progress) {
    // In single precision ten steps of 0.1 reach 1.0000001, which the clamp makes exactly 1.
    const float p = std::min(gift_progress + progress, 1.f);
    gift_progress = p;
    UtilsEvent::Excute(OnProgressChange, p);
    completed_ = false;
    // The exact comparison works because the clamp returns 1.f itself; with a step of 0.3 the
    // fourth call completes the bar and the excess is dropped.
    if (p == 1.f) {
        UtilsEvent::Excute(OnProgressComplected, target);
        gift_progress = 0.f;
        completed_ = true;
        // After a restart Init reads this 1, so the next added step completes the bar again.
        Settings::get().setFloat(GIFT_PROGRESS, 1.f);
        return;
    }
    Settings::get().setFloat(GIFT_PROGRESS, gift_progress);
}

void GiftManager::SettleCompleted() {
    if (!completed_) return;
    completed_ = false;
    Settings::get().setFloat(GIFT_PROGRESS, gift_progress);
}

void GiftManager::SetProgress(float p) {
    // Setting the bar directly also drops a completion still waiting to be settled.
    completed_ = false;
    gift_progress = p;
    Settings::get().setFloat(GIFT_PROGRESS, gift_progress);
}

void GiftManager::ResetProgress() {
    SetProgress(0.f);
}

std::optional<GiftTableData> GiftManager::GetGiftTableData(int32_t giftId) const {
    for (const GiftTableData& row : GiftTableDataList::list()) {
        if (row.id == giftId) return row;
    }
    return std::nullopt;
}

void GiftManager::ResetGift(const GiftData& gift) {
    // Init loads target from the store, so it has to run before the new gift is assigned.
    if (!inited_) Init();
    target = gift;
    UtilsTableData::SaveData(&target, GIFT_STRING);
}
