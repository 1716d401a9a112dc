/*
 * Checks skins as a layer over items and money: an item id splits into a kind and an index, one
 * index per kind is selected, and owning a skin means having a count of its item. The small table
 * is set before initEconomy, since the skin groups are built from it. A purchase passes through
 * all three managers, so its test compares the balance, the ownership, the selection and their
 * stored texts.
 */
#include "game/progress/SkinManager.h"

#include <gtest/gtest.h>

#include <vector>

#include "EconomyTest.h"

class SkinTest : public EconomyTest {
protected:
    void SetUp() override {
        EconomyTest::SetUp();
        useTables(smallItems(), "");
    }
};

TEST_F(SkinTest, ASkinIdsKindAndIndex) {
    struct Case {
        int32_t itemId, kind, index;
    };
    // The id is 10000 + kind * 1000 + index, so 11003 is kind 1, index 3. The last check turns the
    // pair back into the same id.
    for (const Case& c : {Case{10000, 0, 0}, Case{10012, 0, 12}, Case{10999, 0, 999},
                          Case{11000, 1, 0}, Case{11003, 1, 3}, Case{11999, 1, 999}}) {
        EXPECT_EQ(SkinManager::GetItemSkinType(c.itemId), c.kind) << c.itemId;
        EXPECT_EQ(SkinManager::GetItemSkinId(c.itemId), c.index) << c.itemId;
        EXPECT_EQ(SkinManager::GetSkinItemId(static_cast<SkinType>(c.kind), c.index), c.itemId);
    }
}

TEST_F(SkinTest, FreshInstallGroupsTheTableAndSelectsTheDefaults) {
    initEconomy();
    auto& skins = SkinManager::inst();
    EXPECT_EQ(skins.CacheName, "Glomer_CurSkins");
    EXPECT_EQ(*skins.skins.find(SkinType::None), (std::vector<int32_t>{0, 1, 2}));
    EXPECT_EQ(*skins.skins.find(SkinType::Eff), (std::vector<int32_t>{0, 1}));
    EXPECT_EQ(skins.GetSkinCount(SkinType::Eff), 2);
    EXPECT_EQ(skins.GetSkinCount(SkinType::Max), 0);
    // The list holds one index per kind, not item ids: {0, 0} stands for items 10000 and 11000.
    EXPECT_EQ(skins.curSkins, (std::vector<int32_t>{0, 0}));
    EXPECT_EQ(skins.GetCurSkinItemId(SkinType::None), 10000);
    EXPECT_EQ(skins.GetCurSkinItemId(SkinType::Eff), 11000);
    EXPECT_EQ(skins.GetCurSkinId(SkinType::Max), 0);
    EXPECT_FALSE(Settings::get().has("Glomer_CurSkins"));  // written at the next save
    EXPECT_TRUE(skins.IsUnlock(SkinType::None, 0));
    EXPECT_FALSE(skins.IsUnlock(10001));
    // Ownership is read from the item counts, so clearing them locks even the defaults, while the
    // selection is kept separately and stays.
    ItemManager::inst().ResetItems();
    EXPECT_FALSE(skins.IsUnlock(SkinType::None, 0));  // locked, still selected
    EXPECT_EQ(skins.GetCurSkinItemId(SkinType::None), 10000);
}

TEST_F(SkinTest, AStoredSelectionAlwaysGivesOnePositionPerKind) {
    struct Case {
        const char* stored;
        std::vector<int32_t> cur;
        bool logged;
    };
    // A missing position is filled with 0 and an extra one is dropped, both with an error. "2" has
    // no closing bar, so it decodes to an empty list and counts as a fresh install, without an
    // error. "x" decodes silently to 0, while 7 and -1 are outside the table's groups and fall
    // back to 0 with an error.
    for (const Case& c :
         {Case{"2|1|", {2, 1}, false}, Case{"2|", {2, 0}, true}, Case{"0|1|2|", {0, 1}, true},
          Case{"2", {0, 0}, false}, Case{"x|1|", {0, 1}, false}, Case{"7|-1|", {0, 0}, true}}) {
        resetEconomy();
        useTables(smallItems(), "");
        Settings::get().setString("Glomer_CurSkins", c.stored);
        Log::clearErrors();
        initEconomy();
        EXPECT_EQ(SkinManager::inst().curSkins, c.cur) << c.stored;
        EXPECT_EQ(Log::errorCount() > 0, c.logged) << c.stored;
    }
    // A short stored list still takes an effect.
    resetEconomy();
    Settings::get().setString("Glomer_CurSkins", "2|");
    initEconomy();
    // The effect's position exists because loading filled the short list up to two entries; the
    // look 2 is kept.
    SkinManager::inst().SetCurSkin(11001, true);
    EXPECT_EQ(Settings::get().getString("Glomer_CurSkins"), "2|1|");
}

TEST_F(SkinTest, SelectingTellsTheSceneAndStoresTheListEncoding) {
    initEconomy();
    auto& skins = SkinManager::inst();
    std::vector<std::pair<int32_t, int32_t>> changes;
    skins.OnChangeSkin = [&](SkinType t, int32_t i) {
        changes.emplace_back(static_cast<int32_t>(t), i);
    };
    skins.SetCurSkin(11003, true);
    EXPECT_EQ(Settings::get().getString("Glomer_CurSkins"), "0|3|");
    // Without the save flag the handler is still told, but the stored text keeps the earlier look.
    skins.SetCurSkin(SkinType::None, 2, false);
    EXPECT_EQ(Settings::get().getString("Glomer_CurSkins"), "0|3|");
    EXPECT_EQ(changes, (std::vector<std::pair<int32_t, int32_t>>{{1, 3}, {0, 2}}));

    Log::clearErrors();  // kinds that do not exist are refused, never written past the list
    skins.SetCurSkin(static_cast<SkinType>(2), 1, true);
    skins.SetCurSkin(static_cast<SkinType>(-1), 1, true);
    // 12001 would split into kind 2, which does not exist, and 20001 is a money id. Each of the
    // four calls logs one error and leaves the list and the handler untouched.
    skins.SetCurSkin(12001, true);
    skins.SetCurSkin(20001, true);
    EXPECT_EQ(Log::errorCount(), 4u);
    EXPECT_EQ(skins.curSkins, (std::vector<int32_t>{2, 3}));
    EXPECT_EQ(changes.size(), 2u);
}

TEST_F(SkinTest, APurchaseTakesThePriceAddsTheSkinAndSelectsItOrDoesNothing) {
    initEconomy();
    auto& skins = SkinManager::inst();
    auto& money = MoneyMananger::inst();
    money.AddMoney(250, 1, true);

    EXPECT_FALSE(skins.BuySkin(10002));  // 300: short
    EXPECT_EQ(money.GetMoney(1), 250);
    EXPECT_FALSE(skins.IsUnlock(10002));
    EXPECT_EQ(skins.GetCurSkinItemId(SkinType::None), 10000);
    EXPECT_EQ(Settings::get().getString("PlayerMoney"), "1,250|");

    // One call takes 200 from 250 and also writes the balance, the item and the selection. The two
    // defaults come first in the item text because they were granted during initialization.
    EXPECT_TRUE(skins.BuySkin(11001));  // 200
    EXPECT_EQ(money.GetMoney(1), 50);
    EXPECT_TRUE(skins.IsUnlock(11001));
    EXPECT_EQ(skins.GetCurSkinItemId(SkinType::Eff), 11001);
    EXPECT_EQ(Settings::get().getString("PlayerMoney"), "1,50|");
    EXPECT_EQ(Settings::get().getString("Glomer_Items"), "10000,1|11000,1|11001,1|");
    EXPECT_EQ(Settings::get().getString("Glomer_CurSkins"), "0|1|");

    money.AddMoney(1000, 1, true);
    EXPECT_FALSE(skins.BuySkin(11001));  // owned already: not charged twice
    EXPECT_FALSE(skins.BuySkin(10999));  // not in the table
    // 50 + 1000 is still whole, so neither refusal took any money.
    EXPECT_EQ(money.GetMoney(1), 1050);

    // Unlocking grants and selects the skin just as a purchase does, but leaves the balance alone.
    EXPECT_TRUE(skins.UnlockSkin(10002));  // a video or a gift
    EXPECT_EQ(skins.GetCurSkinItemId(SkinType::None), 10002);
    EXPECT_EQ(money.GetMoney(1), 1050);
}
