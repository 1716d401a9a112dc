/*
 * Checks the item manager from id to stored count: which kind an id belongs to, how the JSON table
 * becomes items, and how owned counts change, announce themselves and reach Settings. The tests
 * share one manager instance and the Settings store, so table text and stored counts have to be in
 * place before Init reads them. Counts are kept apart from the table, which is why they go on
 * working when the table fails to load.
 */
#include "game/progress/ItemManager.h"

#include <gtest/gtest.h>

#include <any>
#include <array>
#include <vector>

#include "EconomyTest.h"
#include "game/frame/EventBroader.h"

class ItemManagerTest : public EconomyTest {};

TEST_F(ItemManagerTest, IdRangesAndMoneyTypes) {
    struct Case {
        int32_t id;
        bool normal, skin, money;
        int32_t moneyType;
    };
    // The ids sit on both sides of each range edge. A money type is the id minus 20000, so 20001
    // gives 1 and 29999 gives 9999; ids outside the money range give -1. Id 30000 belongs to no
    // kind, while -5 still counts as normal.
    for (const Case& c :
         {Case{-5, true, false, false, -1}, Case{9999, true, false, false, -1},
          Case{10000, false, true, false, -1}, Case{19999, false, true, false, -1},
          Case{20000, false, false, true, 0}, Case{20001, false, false, true, 1},
          Case{29999, false, false, true, 9999}, Case{30000, false, false, false, -1}}) {
        EXPECT_EQ(ItemManager::IsNormalItem(c.id), c.normal) << c.id;
        EXPECT_EQ(ItemManager::IsSkin(c.id), c.skin) << c.id;
        EXPECT_EQ(ItemManager::IsMoney(c.id), c.money) << c.id;
        EXPECT_EQ(ItemManager::GetMoneyType(c.id), c.moneyType) << c.id;
    }
}

TEST_F(ItemManagerTest, TableRowsByIdInTableOrderAndIdsByRange) {
    // Six entries make four items: the null is skipped and 11001 occurs twice.
    useTables(R"({"list":[
        {"id":11001,"name":"Trail","desc":"d","isShow":1},
        null,
        {"id":10000,"name":"Plain","isShow":2},
        {"id":20001,"name":"Coins"},
        {"id":11001,"name":"Trail again"},
        {"id":5,"name":"Key"}]})",
              "");
    ItemManager::inst().Init();
    auto& items = ItemManager::inst();
    EXPECT_EQ(items.items.size(), 4u);
    EXPECT_EQ(items.GetItemName(11001), "Trail again");  // a later row replaces
    EXPECT_EQ(items.GetItem(10000)->isShow, 2);          // hidden rows are still items
    EXPECT_EQ(items.GetItemName(424242), "");
    EXPECT_EQ(items.GetItemDesc(424242), "");
    EXPECT_EQ(items.GetItem(424242), nullptr);
    using T = ItemManager::ItemType;
    // The ids follow table order, not numeric order, and the repeated 11001 is listed once, at its
    // first place.
    EXPECT_EQ(items.GetItemIdsByType(T::Skin), (std::vector<int32_t>{11001, 10000}));
    EXPECT_EQ(items.GetItemIdsByType(T::Money), (std::vector<int32_t>{20001}));
    EXPECT_EQ(items.GetItemIdsByType(T::Normal), (std::vector<int32_t>{5}));
}

TEST_F(ItemManagerTest, AMissingOrBrokenTableIsEmptyAndLoggedButCountsStillWork) {
    // The later texts fail at different stages: one does not parse, one has no "list", and one has
    // an object where the array belongs.
    for (const char* text : {"", "{not json", R"({"rows":[]})", R"({"list":{"id":1}})"}) {
        resetEconomy();
        useTables(text, "");
        Log::clearErrors();
        ItemManager::inst().Init();
        EXPECT_TRUE(ItemManager::inst().items.empty()) << text;
        EXPECT_GE(Log::errorCount(), 1u) << text;
        EXPECT_TRUE(ItemManager::inst().GetItemIdsByType(ItemManager::ItemType::Skin).empty());
        // 10000 is not in the empty table, yet it can be granted and counted.
        ItemManager::inst().AddItem(10000, 2, true);
        EXPECT_EQ(ItemManager::inst().GetItemCount(10000), 2);
        // Stored counts outlive resetEconomy. Without this reset the next pass would load the 2
        // saved here and end at 4.
        ItemManager::inst().ResetItems();
    }
}

TEST_F(ItemManagerTest, CountsAnnounceChangesOnlyForExistingEntriesAndAreStored) {
    ItemManager::inst().Init();
    auto& items = ItemManager::inst();
    EXPECT_EQ(items.CacheName, "Glomer_Items");

    std::vector<std::string> calls;
    items.OnItemCountChange = [&](int32_t id, int32_t d) {
        calls.push_back("change " + std::to_string(id) + " " + std::to_string(d));
    };
    items.OnUseItem = [&](int32_t id, int32_t n) {
        calls.push_back("use " + std::to_string(id) + " " + std::to_string(n));
    };
    auto listen = [&](const char* name) {
        // The payload has to be exactly an array of two int32_t, as any_cast throws on any other
        // type. The name is captured by value because the listener outlives this call's parameter.
        EventBroader::inst().AddEvent(name, [&calls, name](const std::any& p) {
            const auto a = std::any_cast<std::array<int32_t, 2>>(p);
            calls.push_back(std::string(name) + " " + std::to_string(a[0]) + " " +
                            std::to_string(a[1]));
        });
    };
    listen(ItemManager::Event_OnItemCountChange);
    listen(ItemManager::Event_OnUseItem);

    // Using an item without an entry creates none and writes nothing, even with the save flag set.
    items.UseItem(10003, 1, true);  // never added: nothing at all
    EXPECT_FALSE(Settings::get().has("Glomer_Items"));
    items.AddItem(10003, 1, true);  // first grant: silent
    EXPECT_TRUE(calls.empty());
    items.AddItem(10003, 2, false);
    items.UseItem(10003, 1, true);
    // For each change the direct callback runs before the broadcast event, and a use reports its
    // count change of -1 before the use itself.
    EXPECT_EQ(calls,
              (std::vector<std::string>{"change 10003 2", "Event_OnItemCountChange 10003 2",
                                        "change 10003 -1", "Event_OnItemCountChange 10003 -1",
                                        "use 10003 1", "Event_OnUseItem 10003 1"}));
    items.AddItem(10000, 1, true);
    EXPECT_EQ(items.GetItemCount(10003), 2);
    // The save writes every entry in the order of first grant, so 10003 comes before 10000. Its
    // count is 1 + 2 - 1 = 2.
    EXPECT_EQ(Settings::get().getString("Glomer_Items"), "10003,2|10000,1|");

    items.ResetItems();
    EXPECT_EQ(items.GetItemCount(10000), 0);
    EXPECT_FALSE(Settings::get().has("Glomer_Items"));
}

TEST_F(ItemManagerTest, AnAbsurdStoredCountStopsAtTheEdgeInsteadOfWrapping) {
    // 2147483647 is the largest int32_t, so adding one more has to leave the count where it is and
    // log one error.
    Settings::get().setString("Glomer_Items", "10001,2147483647|");
    ItemManager::inst().Init();
    Log::clearErrors();
    ItemManager::inst().AddItem(10001, 1, true);
    EXPECT_EQ(ItemManager::inst().GetItemCount(10001), 2147483647);
    EXPECT_EQ(Log::errorCount(), 1u);
}
