// The item and gift tables the game ships with.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "EconomyTest.h"

class EconomyTablesTest : public EconomyTest {};

TEST_F(EconomyTablesTest, TheItemTableOffersLooksAndEffectsForEveryWayOfUnlocking) {
    // Cleared first, so that the count below covers only what reading the table logs.
    Log::clearErrors();
    const std::vector<Item>& rows = ItemList::list();
    EXPECT_EQ(Log::errorCount(), 0u);
    std::map<int32_t, const Item*> byId;
    std::set<std::string> names;
    int looks = 0, effects = 0, money = 0;
    std::set<int32_t> grades;
    // Ordered by grade, which lets the price check further down compare each entry with its
    // neighbour.
    std::map<int32_t, std::pair<int32_t, int32_t>> priceRange;  // grade -> min, max
    for (const Item& r : rows) {
        EXPECT_TRUE(byId.emplace(r.id, &r).second) << "id " << r.id << " twice";
        EXPECT_FALSE(r.name.empty()) << r.id;
        EXPECT_TRUE(names.insert(r.name).second) << r.name << " twice";
        if (ItemManager::IsMoney(r.id)) {
            ++money;
            EXPECT_NE(r.isShow, 1) << r.id << ": the skin screen lists every shown row";
            continue;
        }
        // Stops the test here, since the skin type worked out next means something only for a skin
        // id.
        ASSERT_TRUE(ItemManager::IsSkin(r.id)) << r.id;
        const int32_t kind = SkinManager::GetItemSkinType(r.id);
        ASSERT_TRUE(kind == 0 || kind == 1) << r.id;
        EXPECT_EQ(r.isShow, 1) << r.id;
        EXPECT_EQ(r.money_type, 1) << r.id;
        (kind == 0 ? looks : effects)++;
        grades.insert(r.grade);
        // Skin id 0 is 10000 or 11000. Their grade is already counted above, but their price stays
        // out of the ranges.
        if (SkinManager::GetItemSkinId(r.id) == 0)
            continue;  // the defaults are owned from the start
        EXPECT_GT(r.money_value, 0) << r.id;
        // emplace leaves an existing entry alone, and the two lines after it widen the range:
        // prices 300 and then 100 in one grade give {300, 300} and then {100, 300}.
        auto [it, fresh] =
            priceRange.emplace(r.grade, std::make_pair(r.money_value, r.money_value));
        it->second.first = std::min(it->second.first, r.money_value);
        it->second.second = std::max(it->second.second, r.money_value);
    }
    // Start-up grants these two ids to a player who lacks them, so both need a row.
    ASSERT_TRUE(byId.count(10000) && byId.count(11000));
    EXPECT_GE(looks, 12);
    EXPECT_GE(effects, 8);
    EXPECT_GE(money, 1);
    EXPECT_EQ(grades, (std::set<int32_t>{0, 1, 2, 3, 4, 5, 6}));
    // Every price of a grade is below every price of the next grade.
    for (auto it = priceRange.begin(); std::next(it) != priceRange.end(); ++it)
        EXPECT_LT(it->second.second, std::next(it)->second.first) << "grade " << it->first;
    // Looks and effects are numbered without gaps from their default.
    for (int32_t id = 10000; id < 10000 + looks; ++id) EXPECT_TRUE(byId.count(id)) << id;
    // Ids are unique, so the count fixes the range: 8 effects must be 11000 to 11007, and a gap
    // would push one id past the end and leave one in the range missing.
    for (int32_t id = 11000; id < 11000 + effects; ++id) EXPECT_TRUE(byId.count(id)) << id;
}

TEST_F(EconomyTablesTest, EveryGiftGrantsCoinsOrASkinOfTheItemTable) {
    Log::clearErrors();
    const std::vector<GiftTableData>& gifts = GiftTableDataList::list();
    EXPECT_EQ(Log::errorCount(), 0u);
    EXPECT_GE(gifts.size(), 10u);
    std::map<int32_t, const Item*> items;
    // Points into the loaded table, so the rows must stay loaded while the map is used.
    for (const Item& r : ItemList::list()) items[r.id] = &r;
    std::set<int32_t> ids, giftSkins;
    int coinGifts = 0;
    for (const GiftTableData& g : gifts) {
        EXPECT_TRUE(ids.insert(g.id).second) << "gift " << g.id << " twice";
        // GiftPool answers -1 when no gift is left, so a row with that id could not be told from
        // an empty pool.
        EXPECT_NE(g.id, -1) << "-1 means no gift";
        ASSERT_TRUE(items.count(g.itemId)) << "gift " << g.id << ": item " << g.itemId;
        if (ItemManager::IsMoney(g.itemId)) {
            ++coinGifts;
            EXPECT_GT(g.value, 0) << g.id;
        } else {
            ASSERT_TRUE(ItemManager::IsSkin(g.itemId)) << g.id;
            EXPECT_TRUE(giftSkins.insert(g.itemId).second)
                << "skin " << g.itemId << " in two gifts";
        }
    }
    EXPECT_GE(coinGifts, 1);
    // The gift-only skins (grades 4 and 5) can each be won, and are the ones gifts give.
    std::set<int32_t> giftOnly;
    // Built from the item table alone, so the comparison below works both ways: a grade 4 skin
    // that no gift gives fails, and so does a gift giving a grade 3 skin.
    for (const auto& [id, r] : items)
        if (ItemManager::IsSkin(id) && (r->grade == 4 || r->grade == 5)) giftOnly.insert(id);
    EXPECT_FALSE(giftOnly.empty());
    EXPECT_EQ(giftSkins, giftOnly);
}
