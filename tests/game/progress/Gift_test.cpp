/*
 * Exercises the gift cycle from a win to the reward: wins fill a progress bar, a full bar offers
 * the pool's current gift, and taking it pays out and moves the pool on. Bar and pool are both
 * kept in Settings, so many tests relaunch the economy over the same store and check that the
 * state carries over. Expected values are read from the live objects as well as from the stored
 * keys, because the two differ on purpose while a gift is on offer. The pool is dealt in random
 * order, so the tests compare sorted lists or work out which gift was drawn.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

#include "EconomyTest.h"
#include "engine/core/Random.h"
#include "game/frame/GlomerEntry.h"
#include "game/progress/UtilsTableData.h"

namespace {
// Builds a table where each gift pays its id times 100 in coins: {1, 2} gives gifts worth 100 and
// 200 of item 20001.
std::string giftTable(const std::vector<int32_t>& ids) {
    std::string s = R"({"list":[)";
    for (size_t i = 0; i < ids.size(); ++i) {
        if (i) s += ",";
        s += R"({"id":)" + std::to_string(ids[i]) + R"(,"itemId":20001,"value":)" +
             std::to_string(ids[i] * 100) + "}";
    }
    return s + "]}";
}
// Reads the pool from the store and not from GiftPool, so it shows what the next launch would
// find. A pool emptied by taking still comes back as a list of size 0.
std::vector<int32_t> storedPool() {
    return UtilsTableData::GetIntListFromCache(GiftPool::Cache_Geted, false).value();
}
// Works on a copy, so the caller's dealt order is kept.
std::vector<int32_t> sorted(std::vector<int32_t> v) {
    std::sort(v.begin(), v.end());
    return v;
}
}  // namespace

class GiftTest : public EconomyTest {
protected:
    // One launch of the gift part of the start-up.
    void launch(const std::vector<int32_t>& ids) {
        // Drops the managers but leaves Settings open, which is what makes a second call a
        // relaunch of the same player. The tables have to be in place before the managers and the
        // pool are initialised from them.
        resetEconomy();
        useTables(smallItems(), giftTable(ids));
        initEconomy();
        GiftWrap::Init(0.1f);
        // Connects taking a gift to the code that pays it; the coin totals in the tests rely on
        // this.
        GiftWrap::OnGetGift = &GlomerEntry::GrantGift;
    }
};

TEST_F(GiftTest, TenWinsFillTheBarInSinglePrecision) {
    // The figure the clamp guards against: ten float steps of 0.1 overshoot 1.
    float sum = 0.f;
    for (int i = 0; i < 10; ++i) sum += 0.1f;
    EXPECT_GT(sum, 1.f);
    // This is the next float above 1, so an unclamped bar would overshoot by one step.
    EXPECT_EQ(sum, 1.00000012f);

    launch({1, 2, 3});
    std::vector<float> bar;
    int completions = 0;
    std::optional<GiftTableData> offered;
    GiftWrap::OnProgressChange = [&](float p) { bar.push_back(p); };
    GiftWrap::OnProgressComplected = [&](const std::optional<GiftTableData>& g) {
        ++completions;
        offered = g;
    };
    for (int win = 1; win <= 9; ++win) GiftWrap::AddGiftProgress();
    // Nine steps reach only about 0.9, so nothing may be offered yet.
    EXPECT_EQ(completions, 0);
    EXPECT_LT(GiftWrap::currentProgress(), 1.f);
    GiftWrap::AddGiftProgress();
    EXPECT_EQ(bar.back(), 1.f);  // listeners see the full bar
    EXPECT_EQ(completions, 1);
    ASSERT_TRUE(offered.has_value());
    EXPECT_EQ(offered->id, GiftPool::inst().currentGift);
    // The live bar is already empty while the stored one still reads full, as checked next; a kill
    // at this point therefore keeps the offer.
    EXPECT_EQ(GiftWrap::currentProgress(), 0.f);
    // Stored full until the gift is taken or left, then empty.
    EXPECT_EQ(Settings::get().getFloat("GIFT_PROGRESS", -1.f), 1.f);
    GiftWrap::GetOrGiveUp(false);
    EXPECT_EQ(Settings::get().getFloat("GIFT_PROGRESS", -1.f), 0.f);

    // 0.95 + 0.1 would be 1.05, a much larger overshoot than rounding gives, and listeners must
    // still see exactly 1.
    GiftManager::inst().SetProgress(0.95f);
    GiftWrap::AddGiftProgress();
    EXPECT_EQ(bar.back(), 1.f);
    EXPECT_EQ(completions, 2);
    GiftWrap::GetOrGiveUp(true);
    EXPECT_EQ(Settings::get().getFloat("GIFT_PROGRESS", -1.f), 0.f);

    // Progress survives a launch exactly.
    GiftWrap::AddGiftProgress();
    GiftWrap::AddGiftProgress();
    // Exact equality can be asked for after the relaunch because a float widened to double and
    // narrowed again is unchanged.
    const float before = GiftWrap::currentProgress();
    launch({1, 2, 3});
    EXPECT_EQ(GiftWrap::currentProgress(), before);
}

TEST_F(GiftTest, AGiftOnOfferWhenTheGameIsKilledIsOfferedAgainAtTheNextWin) {
    launch({1, 2, 3});
    int completions = 0;
    GiftWrap::OnProgressComplected = [&](const std::optional<GiftTableData>&) { ++completions; };
    GiftManager::inst().SetProgress(0.95f);
    GiftWrap::AddGiftProgress();
    const int32_t offered = GiftPool::inst().GetCurrentGift();
    // Killed on the gift panel: the next launch finds the bar full, not empty.
    launch({1, 2, 3});
    // The launch loads the stored 1, although the live bar had gone back to 0 before the kill.
    EXPECT_EQ(GiftWrap::currentProgress(), 1.f);
    // Set again for the new launch; the counter belongs to the test and runs on, so 2 means one
    // offer in each launch.
    GiftWrap::OnProgressComplected = [&](const std::optional<GiftTableData>&) { ++completions; };
    GiftWrap::AddGiftProgress();
    EXPECT_EQ(completions, 2);
    EXPECT_EQ(GiftPool::inst().GetCurrentGift(), offered);
    GiftWrap::GetOrGiveUp(true);
    EXPECT_EQ(Settings::get().getFloat("GIFT_PROGRESS", -1.f), 0.f);
    // Offered twice but taken once, so two of the three gifts remain.
    EXPECT_EQ(storedPool().size(), 2u);
}

TEST_F(GiftTest, TheFirstLaunchDealsAShuffledPoolAndTheCurrentIsItsFirst) {
    launch({1, 2, 3});
    const std::vector<int32_t> pool = storedPool();
    EXPECT_EQ(sorted(pool), (std::vector<int32_t>{1, 2, 3}));
    // The fallback -9 differs from every expected value, so a key that was never written fails the
    // check.
    EXPECT_EQ(Settings::get().getInt("GIFT_POOL_CURRENT", -9), pool.front());
    EXPECT_EQ(Settings::get().getInt("GIFT_POOL__FIRST", -9), 0);
    // The next launch reads the same pool and the same current gift.
    launch({1, 2, 3});
    EXPECT_EQ(storedPool(), pool);
    EXPECT_EQ(GiftPool::inst().GetCurrentGift(), pool.front());
}

TEST_F(GiftTest, GiftsNeverRepeatUntilEveryGiftIsTakenThenNothingIsOffered) {
    const std::vector<int32_t> ids{1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    // Several seeds give several deals, so the rule does not hang on one lucky order.
    for (uint64_t seed : {1u, 2u, 3u, 4u, 5u}) {
        // Seeded before the launch, because that is when the pool is shuffled.
        Random::seed(seed);
        // A fresh store makes each seed a first launch with no coins, which the total of 5500
        // relies on.
        Settings::get().open(":memory:");
        launch(ids);
        std::vector<int32_t> taken;
        for (size_t i = 0; i < ids.size(); ++i) {
            const int32_t cur = GiftPool::inst().GetCurrentGift();
            taken.push_back(cur);
            GiftWrap::GetOrGiveUp(false);  // leaving keeps the same gift
            EXPECT_EQ(GiftPool::inst().GetCurrentGift(), cur);
            // Relaunches at i = 2, 5 and 8, between leaving a gift and taking it.
            if (i % 3 == 2) launch(ids);  // and so does a new launch
            EXPECT_EQ(GiftPool::inst().GetCurrentGift(), cur);
            GiftWrap::GetOrGiveUp(true);
            const std::vector<int32_t> left = storedPool();
            // After the first take, i = 0, there are 10 - 0 - 1 = 9 left.
            EXPECT_EQ(left.size(), ids.size() - i - 1);
            EXPECT_EQ(std::count(left.begin(), left.end(), cur), 0);
        }
        // Equal to the full list once sorted, so each gift came up exactly once.
        EXPECT_EQ(sorted(taken), ids) << "seed " << seed;
        EXPECT_EQ(MoneyMananger::inst().GetMoney(1), 5500);  // 100 + 200 + ... + 1000
        EXPECT_EQ(GiftPool::inst().GetCurrentGift(), -1);
        EXPECT_EQ(Settings::get().getString("GIFT_POOL_GETED", "absent"), "");

        launch(ids);  // an exhausted pool reads as none and stays so
        EXPECT_FALSE(GiftPool::inst().datas_noGeted.has_value());
        EXPECT_EQ(GiftPool::inst().GetCurrentGift(), -1);
        int offers = 0;
        GiftWrap::OnProgressComplected = [&](const std::optional<GiftTableData>& g) {
            // Counts only calls that carry a gift; a full bar may still report with none.
            offers += g.has_value();
        };
        for (int win = 0; win < 10; ++win) GiftWrap::AddGiftProgress();
        EXPECT_EQ(offers, 0);
        GiftWrap::GetOrGiveUp(true);  // nothing to take: nothing granted
        EXPECT_EQ(MoneyMananger::inst().GetMoney(1), 5500);
    }
}

TEST_F(GiftTest, ThePoolFollowsTheTableAcrossLaunches) {
    Random::seed(7);
    launch({1, 2, 3, 4});
    GiftWrap::GetOrGiveUp(true);
    // The ids add up to 10, so the sum of what is left reveals the gift taken: with 1, 2 and 4
    // left, 10 - 7 = 3.
    const int32_t taken = 10 - [&] {
        int32_t s = 0;
        for (int32_t id : storedPool()) s += id;
        return s;
    }();
    const int32_t current = GiftPool::inst().GetCurrentGift();

    // The table loses the current gift and gains gift 9.
    std::vector<int32_t> next;
    for (int32_t id : {1, 2, 3, 4})
        if (id != current) next.push_back(id);
    next.push_back(9);
    Log::clearErrors();
    launch(next);
    // The stored current gift no longer has a row, which has to be logged and not passed over.
    EXPECT_GE(Log::errorCount(), 1u);
    // The new table without the gift already taken. If 3 was taken and 1 was current, the table is
    // {2, 3, 4, 9} and the pool must be {2, 4, 9}.
    std::vector<int32_t> want;
    for (int32_t id : next)
        if (id != taken) want.push_back(id);
    EXPECT_EQ(sorted(storedPool()), sorted(want));
    const int32_t dealt = GiftPool::inst().GetCurrentGift();
    EXPECT_NE(dealt, current);
    EXPECT_TRUE(GiftWrap::GetGiftTableData(dealt).has_value());
    EXPECT_EQ(Settings::get().getInt("GIFT_POOL_CURRENT"), dealt);

    // Take everything, then a new gift arrives: gifts start again with it alone.
    while (GiftPool::inst().GetCurrentGift() != -1) GiftWrap::GetOrGiveUp(true);
    next.push_back(12);
    launch(next);
    // The other gifts are still in the table but were taken before, so only 12 may be dealt.
    EXPECT_EQ(storedPool(), (std::vector<int32_t>{12}));
    EXPECT_EQ(GiftPool::inst().GetCurrentGift(), 12);

    // An unchanged table writes nothing new.
    const std::string before = Settings::get().getString("GIFT_POOL_GETED");
    launch(next);
    EXPECT_EQ(Settings::get().getString("GIFT_POOL_GETED"), before);
}

TEST_F(GiftTest, ResetGiftRestoresEveryGiftAndEmptiesTheBar) {
    launch({1, 2, 3});
    GiftWrap::GetOrGiveUp(true);
    GiftWrap::GetOrGiveUp(true);
    // Puts the bar above zero, so the checks for an empty bar below prove that the reset did it.
    GiftWrap::AddGiftProgress();
    GiftWrap::ResetGift();
    EXPECT_EQ(sorted(storedPool()), (std::vector<int32_t>{1, 2, 3}));
    EXPECT_EQ(GiftPool::inst().GetCurrentGift(), storedPool().front());
    EXPECT_EQ(GiftWrap::currentProgress(), 0.f);
    EXPECT_EQ(Settings::get().getFloat("GIFT_PROGRESS", -1.f), 0.f);
    EXPECT_EQ(Settings::get().getInt("GIFT_POOL__FIRST", -9), 0);
}

TEST_F(GiftTest, TakingBeforeInitOnlyLogs) {
    Log::clearErrors();
    // inst() hands out a pool whose start-up has not run, so there is nothing to take from; the
    // call must log exactly one error and return.
    GiftPool::inst().GetGift();
    ASSERT_EQ(Log::errors().size(), 1u);
    EXPECT_EQ(Log::errors()[0], "未初始化GIFTPOOL");
}

TEST_F(GiftTest, TheGranterGivesCoinsOrTheSkinAndIgnoresWhatResolvesToNothing) {
    launch({1});
    // Holds the state expected after each grant. The cases run in order on one economy, so the
    // totals add up: 300, then 300 + 50 = 350, which the later cases must leave alone.
    struct Case {
        std::optional<GiftTableData> gift;
        int64_t coins;
        int32_t skinCount;
        int32_t curEff;
    };
    const Case cases[] = {
        {GiftTableData{1, 20001, 300}, 300, 0, 0},
        {GiftTableData{2, 20002, 50}, 350, 0, 0},  // any money item pays coins (type 1)
        {GiftTableData{3, 11001, 0}, 350, 1, 1},   // a skin is added and selected
        {GiftTableData{4, 5, 70}, 350, 1, 1},      // an ordinary item grants nothing
        {std::nullopt, 350, 1, 1},                 // a gift without a row grants nothing
    };
    for (const Case& c : cases) {
        // Calls the granter directly, so the gifts need no row in the table and the pool is not
        // touched.
        GlomerEntry::GrantGift(c.gift);
        EXPECT_EQ(MoneyMananger::inst().GetMoney(1), c.coins);
        EXPECT_EQ(ItemManager::inst().GetItemCount(11001), c.skinCount);
        EXPECT_EQ(SkinManager::inst().GetCurSkinId(SkinType::Eff), c.curEff);
    }
    EXPECT_EQ(Settings::get().getString("PlayerMoney"), "1,350|");
    // Look 0 and effect 1: the effect comes from skin 11001, and the look is still the default.
    EXPECT_EQ(Settings::get().getString("Glomer_CurSkins"), "0|1|");
}
