#pragma once
// Ties the gift progress (GiftManager) and the gift pool (GiftPool) to the
// gift table and relays their news to the single listeners of the game: the
// result screen (progress and completion) and the start-up (the granter).
#include <optional>

#include "engine/core/Callback.h"
#include "game/progress/GiftTableData.h"

class GiftWrap {
public:
    // The completed gift to offer; none when every gift has been taken.
    static inline Callback<void(const std::optional<GiftTableData>&)> OnProgressComplected;
    static inline Callback<void(float)> OnProgressChange;
    // The gift taken; none when the current id has no row of the table.
    static inline Callback<void(const std::optional<GiftTableData>&)> OnGetGift;
    // Progress added per won level.
    static inline float addProgressOneTimes = 0.1f;

    static void Init(float _addProgressOneTimes);
    // On every win.
    static void AddGiftProgress();
    // true: take the current gift; false: leave it. Either way a completed bar
    // is settled in the same commit.
    static void GetOrGiveUp(bool get);
    static float currentProgress();
    static std::optional<GiftTableData> GetGiftTableData(int32_t giftId);
    // Every gift back into the pool and the progress back to 0.
    static void ResetGift();

    // Forgets the listeners and the step (a fresh start for tests).
    static void Reset();
};
