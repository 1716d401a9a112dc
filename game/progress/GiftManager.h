#pragma once
// The gift progress bar: every won level adds a step; when the bar reaches 1
// the gift is complete and the bar starts again from 0. Stored as the float
// "GIFT_PROGRESS". A completed bar stays stored as full until its gift has been
// taken or left (SettleCompleted): a game killed while the gift is on offer
// offers it again at the next win instead of losing the wins that filled it.
#include <cstdint>
#include <optional>

#include "engine/core/Callback.h"
#include "game/frame/Single.h"
#include "game/progress/GiftData.h"
#include "game/progress/GiftTableData.h"

class GiftManager : public Single<GiftManager> {
public:
    static constexpr const char* GIFT_PROGRESS = "GIFT_PROGRESS";
    static constexpr const char* GIFT_STRING = "GIFT_STRING";

    Callback<void(const GiftData&)> OnProgressComplected;
    Callback<void(float)> OnProgressChange;
    Callback<void()> OnInit;

    float gift_progress = 0.f;
    GiftData target;

    void Init();
    void AddPrgress(float progress);
    void SetProgress(float p);
    void ResetProgress();
    std::optional<GiftTableData> GetGiftTableData(int32_t giftId) const;
    void ResetGift(const GiftData& gift);
    // The completed gift has been taken or left: the bar is stored as it now stands.
    void SettleCompleted();
    // A completion waits to be settled.
    bool completed() const { return completed_; }

private:
    bool inited_ = false;
    bool completed_ = false;
};
