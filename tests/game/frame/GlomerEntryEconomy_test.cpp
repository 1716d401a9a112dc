// The entry's economy steps: the debug panel operations.
#include <gtest/gtest.h>

#include "../progress/EconomyTest.h"
#include "game/frame/GameMgr.h"
#include "game/frame/GlomerEntry.h"

class EntryEconomyTest : public EconomyTest {
protected:
    void SetUp() override {
        EconomyTest::SetUp();
        // The gift table has two entries for the same item, and it is in place before initEconomy
        // runs.
        useTables(
            smallItems(),
            R"({"list":[{"id":1,"itemId":20001,"value":300},{"id":2,"itemId":20001,"value":5}]})");
        initEconomy();
        GiftWrap::Init(0.1f);
    }
    GlomerEntry entry;  // not in a scene: only its operations are used
};

TEST_F(EntryEconomyTest, UnLockSkinsGrantsExactlyTheEffectsThatExist) {
    ItemManager::inst().AddItem(10002, 1, true);
    entry.UnLockSkins();
    // Only the two effects are listed: 10002, added just above, is not in the stored text.
    EXPECT_EQ(Settings::get().getString("Glomer_Items"), "11000,1|11001,1|");
    EXPECT_EQ(ItemManager::inst().GetItemCount(11002), 0);
}

TEST_F(EntryEconomyTest, MoneyItemAndGiftResets) {
    entry.AddMoney();
    EXPECT_EQ(MoneyMananger::inst().GetMoney(1), 100000);
    entry.ResetMoney();
    EXPECT_EQ(Settings::get().getString("PlayerMoney"), "1,0|");

    entry.ResetItem();
    EXPECT_FALSE(Settings::get().has("Glomer_Items"));
    EXPECT_EQ(ItemManager::inst().GetItemCount(10000), 0);

    GiftWrap::GetOrGiveUp(true);
    // The table holds two gifts, so the second call uses up the pool and -1 means none is left;
    // the reset brings both back.
    GiftWrap::GetOrGiveUp(true);
    EXPECT_EQ(GiftPool::inst().GetCurrentGift(), -1);
    entry.ResetGift();
    EXPECT_NE(GiftPool::inst().GetCurrentGift(), -1);
    EXPECT_EQ(GiftPool::inst().datas_noGeted->size(), 2u);
}

TEST_F(EntryEconomyTest, ResetLvlStoresLevelOneAndStartsItsRun) {
    entry.ResetLvl();  // no game manager yet: nothing
    GameMgr& mgr = GlomerEntry::MakeGameMgr();
    mgr.GetLvlTargetScore = [](int32_t lvl) { return 600 + 60 * (lvl - 1); };
    // Level 7 is both live and saved, so the reset has to change the two. Its target would be 600
    // + 60 * 6 = 960, so the 600 checked below shows that the run is level 1's.
    mgr.user.lvl = 7;
    mgr.user.Save();
    entry.ResetLvl();
    EXPECT_EQ(Settings::get().getString("USER_DATA_KEY"), R"({"lvl":1})");
    EXPECT_EQ(mgr.user.lvl, 1);
    EXPECT_EQ(mgr.targetScore, 600);
    EXPECT_TRUE(mgr.isPlay);
}
