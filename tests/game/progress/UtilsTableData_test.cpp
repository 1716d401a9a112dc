/*
 * Checks the text encoding shared by the progress data: lists as "a|b|", dictionaries as
 * "key,value|" and records as JSON, all kept in Settings. Values are saved and compared as exact
 * text, then damaged text is decoded to show what is dropped, what becomes 0 and what falls back
 * to a default. The last test covers the collection helpers, which return default values instead
 * of failing.
 */
#include "game/progress/UtilsTableData.h"

#include <gtest/gtest.h>

#include "game/progress/UserData.h"
#include "game/progress/UtilsCollections.h"
#include "support/Fixture.h"

class TableDataTest : public WorldTest {};

TEST_F(TableDataTest, ListsAndDictionariesAreStoredInTheExactTextEncoding) {
    UtilsTableData::SaveDatas("L", std::vector<int32_t>{3, 0, 12});
    EXPECT_EQ(Settings::get().getString("L"), "3|0|12|");
    UtilsTableData::SaveDatas("E", std::vector<int32_t>{});
    EXPECT_TRUE(Settings::get().has("E"));
    // The "x" default would come back if the key were absent, so this tells a stored empty list
    // from no list.
    EXPECT_EQ(Settings::get().getString("E", "x"), "");
    OrderedMap<int32_t, int64_t> money;
    // The larger key goes in first, so a container that sorted its keys would fail both checks
    // below.
    money.set(11000, 1);
    money.set(10000, -5000000000LL);
    UtilsTableData::SaveDatas("D", money);
    EXPECT_EQ(Settings::get().getString("D"), "11000,1|10000,-5000000000|");
    EXPECT_EQ(UtilsTableData::GetIntLongDatasFromCache("D"), money);  // order kept
}

TEST_F(TableDataTest, ListDecodingIsForgiving) {
    struct Case {
        const char* stored;
        std::vector<int32_t> list;
    };
    // Only pieces closed by a bar count, so "1|2" loses its 2. A closed piece that is no number,
    // or is one past the int32_t range, becomes 0 instead of vanishing, which keeps later values
    // at their index: the 4 stays third.
    for (const Case& c :
         {Case{"1|2", {1}}, Case{"|", {0}}, Case{"||", {0, 0}}, Case{"", {}}, Case{"a|5|", {0, 5}},
          Case{" 7 |-3|", {7, -3}}, Case{"2147483648|-2147483649|4|", {0, 0, 4}}}) {
        Settings::get().setString("k", c.stored);
        EXPECT_EQ(UtilsTableData::GetIntListFromCache("k", false).value(), c.list) << c.stored;
    }
    Settings::get().setString("big", "9223372036854775807|9223372036854775808|");
    EXPECT_EQ(UtilsTableData::GetLongListFromCache("big"), (std::vector<int64_t>{INT64_MAX, 0}));
    // For an absent key the flag chooses between no value and an empty list, so a caller passing
    // true has to test the result before using it.
    EXPECT_FALSE(UtilsTableData::GetIntListFromCache("absent", true).has_value());
    EXPECT_TRUE(UtilsTableData::GetIntListFromCache("absent", false)->empty());
    EXPECT_FALSE(UtilsTableData::GetIntListFromCache("", true).has_value());
}

TEST_F(TableDataTest, DictionaryDecodingDropsShortPiecesAndZeroesBadNumbers) {
    struct Case {
        const char* stored;
        std::vector<std::pair<int32_t, int32_t>> entries;
    };
    // A piece without a comma is dropped, an unreadable key or value becomes 0, fields after the
    // second are ignored, and a repeated key keeps its last value, as "1,2|1,5|" gives 5.
    for (const Case& c : {Case{"7|", {}}, Case{"7,|", {{7, 0}}}, Case{"x,3|", {{0, 3}}},
                          Case{"1,2,3|", {{1, 2}}}, Case{"1,2|1,5|", {{1, 5}}}}) {
        Settings::get().setString("d", c.stored);
        auto d = UtilsTableData::GetIntIntDatasFromCache("d");
        std::vector<std::pair<int32_t, int32_t>> got(d.begin(), d.end());
        EXPECT_EQ(got, c.entries) << c.stored;
    }
    Settings::get().setString("s", "k,a,b|");
    EXPECT_EQ(*UtilsTableData::GetStringStringDatasFromCache("s").find("k"), "a");
}

TEST_F(TableDataTest, RecordsSaveDeleteAndSurviveBrokenText) {
    UserData u;
    u.lvl = 7;
    UtilsTableData::SaveData(&u, UserData::USER_DATA_KEY);
    EXPECT_EQ(Settings::get().getString("USER_DATA_KEY"), R"({"lvl":7})");
    UtilsTableData::SaveData(&u, "");  // nothing
    // Saving a null record deletes the stored one, so the level 7 written above is gone.
    UtilsTableData::SaveData<UserData>(nullptr, UserData::USER_DATA_KEY);
    EXPECT_FALSE(Settings::get().has("USER_DATA_KEY"));
    EXPECT_EQ(UserData::GetFromCache().lvl, 1);  // fresh install
    // A stored level of 0 is read back as 1, the same as on a fresh install.
    Settings::get().setString("USER_DATA_KEY", R"({"lvl":0})");
    EXPECT_EQ(UserData::GetFromCache().lvl, 1);
    Log::clearErrors();
    // Text that does not parse gives the default record and one error, and reading leaves the
    // stored text in place.
    Settings::get().setString("USER_DATA_KEY", "{not json");
    EXPECT_EQ(UserData::GetFromCache().lvl, 1);
    EXPECT_EQ(Log::errorCount(), 1u);
    EXPECT_EQ(Settings::get().getString("USER_DATA_KEY"), "{not json");  // nothing overwritten
}

TEST_F(TableDataTest, CollectionsAreNullSafe) {
    std::vector<int32_t> v{4, 5};
    // Indexes 0 and 1 are valid here; anything outside, or a null list, gives the element type's
    // default value.
    EXPECT_EQ(UtilsCollections::GetByIndex(&v, -1), 0);
    EXPECT_EQ(UtilsCollections::GetByIndex(&v, 2), 0);
    EXPECT_EQ(UtilsCollections::GetByIndex(&v, 1), 5);
    EXPECT_EQ(UtilsCollections::GetByIndex<int32_t>(nullptr, 0), 0);
    OrderedMap<int32_t, std::string> d;
    d.set(2, "b");
    d.set(1, "a");
    EXPECT_EQ(UtilsCollections::GetByKey(&d, 3), "");
    // The values come out in insertion order, so "b" under key 2 precedes "a" under key 1.
    EXPECT_EQ(UtilsCollections::DicToList(&d), (std::vector<std::string>{"b", "a"}));
    // A negative length gives an empty array; 3 gives the indexes 0 to 2.
    EXPECT_TRUE(UtilsCollections::GetSortIntArray(-2).empty());
    EXPECT_EQ(UtilsCollections::GetSortIntArray(3), (std::vector<int32_t>{0, 1, 2}));
}
