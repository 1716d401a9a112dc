/*
 * Feeds small JSON texts to GlomerMgr::Load and checks what is kept, what is skipped and how many
 * faults are counted. file() wraps the module objects made by mod() in a text with two coin units
 * and one combination, and grouped() tells whether a loaded module reached a class list. Those
 * lists point into lvls, so a faulty module keeps its slot there and is merely left out of the
 * lists. The last test calls the picture and colour helpers with nothing loaded.
 */
#include "game/track/GlomerMgr.h"

#include <gtest/gtest.h>

#include "engine/core/Log.h"

namespace {

// A small file: modules are given as JSON objects; ids default to their index.
std::string file(const std::vector<std::string>& modules, const std::string& extra = "") {
    // The combination's member ids are one more than the index they name: with two units, 1 and 2
    // are in range, while 0 and 3 are not.
    std::string s =
        R"({"coinUnits":[{"id":0,"poses":[{"x":0,"y":0,"z":0}]},{"id":1,"isPixelImg":true,"pixelPos":[1]}],)"
        R"("coinCombinations":[{"id":1,"units":[{"id":1,"z":0},{"id":2,"z":0.2}]}],)";
    s += extra;
    s += R"("lvls":[)";
    for (size_t i = 0; i < modules.size(); ++i) {
        if (i) s += ",";
        s += modules[i];
    }
    return s + "]}";
}

std::string mod(int id, int hard, const std::string& more = "") {
    return "{\"id\":" + std::to_string(id) + ",\"hardLvl\":" + std::to_string(hard) +
           ",\"length\":3,\"roads\":[1,1,1]" + (more.empty() ? "" : "," + more) + "}";
}

// Compares addresses, not ids, because the lists point at the elements of lvls themselves; a copy
// with the same id would not count.
bool grouped(const GlomerMgr& g, size_t index) {
    for (const auto& list : g.lvlHards) {
        for (const auto* m : list) {
            if (m == &g.lvls[index]) return true;
        }
    }
    return false;
}

}  // namespace

TEST(GlomerMgr, GroupsModulesByClassInFileOrder) {
    GlomerMgr g;
    EXPECT_EQ(g.Load(file({mod(0, 6), mod(1, 0), mod(2, 6)})), 0);
    ASSERT_EQ(g.lvlHards.size(), 8u);
    // Class c goes to list c + 1, so classes 6, 0 and 6 fill list 7 with modules 0 and 2 and list
    // 1 with module 1. List 0 would be class -1, which Load refuses.
    EXPECT_TRUE(g.lvlHards[0].empty());
    ASSERT_EQ(g.lvlHards[7].size(), 2u);
    EXPECT_EQ(g.lvlHards[7][0]->id, 0);
    EXPECT_EQ(g.lvlHards[7][1]->id, 2);
    ASSERT_EQ(g.lvlHards[1].size(), 1u);
    EXPECT_EQ(g.lvlHards[1][0]->id, 1);
    EXPECT_EQ(&g.lvls, &g.datas.lvls);
    EXPECT_EQ(g.spaceUnit, 0.11f);
}

TEST(GlomerMgr, EachFaultIsLoggedWithModuleAndFieldAndTheBadPartSkipped) {
    struct Case {
        const char* name;
        std::string module;  // module 1 of the file (module 0 is fine)
        const char* fault;   // text the fault line holds
        bool dealt;          // module 1 still joins its class
    };
    // A fault in the module's own fields (id, class, length, roads, end point) keeps the whole
    // module out of its class. A fault in one entry of a list costs just that entry, and the
    // module is still dealt.
    const Case cases[] = {
        {"id not its index", mod(5, 0), "module 1 (id 5) field id", false},
        {"class out of range", mod(1, 9), "module 1 (id 1) field hardLvl", false},
        {"negative class", mod(1, -1), "field hardLvl", false},
        {"road out of range", R"({"id":1,"length":3,"roads":[1,9,1]})", "field roads[1]", false},
        {"no roads", R"({"id":1,"length":3,"roads":[]})", "field roads", false},
        {"zero length", R"({"id":1,"length":0,"roads":[1]})", "field length", false},
        {"End without end point", mod(1, 5), "field endPoint", false},
        {"obstacle template out of range", mod(1, 0, R"("obstacle":[{"id":6},{"id":1}])"),
         "field obstacle[0].id", true},
        {"decoration template 0", mod(1, 0, R"("decorate":[{"id":0}])"), "field decorate[0].id",
         true},
        {"unit layout out of range", mod(1, 0, R"("coinUnits":[{"id":3,"space":1,"length":2}])"),
         "field coinUnits[0].id", true},
        {"combination layout with no space",
         mod(1, 0, R"("coinGroups":[{"id":1,"space":0,"length":2}])"), "field coinGroups[0].space",
         true},
        {"negative space", mod(1, 0, R"("coinUnits":[{"id":1,"space":-2,"length":2}])"),
         "field coinUnits[0].space", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Log::clearErrors();
        GlomerMgr g;
        EXPECT_EQ(g.Load(file({mod(0, 0), c.module})), 1);
        ASSERT_EQ(g.faults.size(), 1u);
        EXPECT_NE(g.faults[0].find(c.fault), std::string::npos) << g.faults[0];
        EXPECT_EQ(Log::errorCount(), 1u);
        ASSERT_EQ(g.lvls.size(), 2u);  // kept in place so that indices still hold
        EXPECT_EQ(grouped(g, 1), c.dealt);
        EXPECT_TRUE(grouped(g, 0));
        // What was skipped is gone; the good part stays.
        EXPECT_TRUE(g.lvls[1].coinUnits.empty());
        EXPECT_TRUE(g.lvls[1].coinGroups.empty());
        EXPECT_TRUE(g.lvls[1].decorate.empty());
        // The obstacle case gives ids 6 and 1; 6 is dropped and 1 moves up to index 0. In the
        // other cases the list is empty.
        if (!g.lvls[1].obstacle.empty()) {
            EXPECT_EQ(g.lvls[1].obstacle[0].id, 1);
        }
    }
}

TEST(GlomerMgr, BadCoinReferencesAreSkipped) {
    GlomerMgr g;
    // Unit 1 names coin template 5 with only 2 units; member ids 0 and 3 point nowhere.
    const std::string text =
        R"({"coinUnits":[{"id":0,"poses":[{"x":0,"y":0,"z":0}]},{"id":5,"poses":[{"x":1,"y":0,"z":0}]}],)"
        R"("coinCombinations":[{"units":[{"id":0},{"id":2},{"id":3}]}],"lvls":[)" +
        mod(0, 0) + "]}";
    // The three faults are the template of unit 1 and the two member ids. Unit 1 is blanked, not
    // removed, so member id 2 still finds its slot and is the one reference that stays.
    EXPECT_EQ(g.Load(text), 3);
    ASSERT_EQ(g.coinUnits.size(), 2u);
    EXPECT_EQ(g.coinUnits[1].id, 0);
    EXPECT_TRUE(g.coinUnits[1].poses.empty());
    ASSERT_EQ(g.coinCombinations[0].units.size(), 1u);
    EXPECT_EQ(g.coinCombinations[0].units[0].id, 2);
    EXPECT_NE(g.faults[0].find("coinUnits[1].id"), std::string::npos);
    EXPECT_NE(g.faults[1].find("coinCombinations[0].units[0].id"), std::string::npos);
}

TEST(GlomerMgr, AnUnreadableFileGivesEmptyData) {
    // The texts fail in different ways: [1,2,3] and null are valid JSON, but their top level is
    // not an object. lvlHards must still have its eight lists, so that indexing by class works
    // without data.
    for (const std::string text : {"", "not json at all", "[1,2,3]", "{\"lvls\": [", "null"}) {
        SCOPED_TRACE(text);
        GlomerMgr g;
        EXPECT_GE(g.Load(text), 1);
        EXPECT_TRUE(g.lvls.empty());
        EXPECT_TRUE(g.coinUnits.empty());
        EXPECT_TRUE(g.coinCombinations.empty());
        ASSERT_EQ(g.lvlHards.size(), 8u);
        for (const auto& l : g.lvlHards) EXPECT_TRUE(l.empty());
    }
    // Members of the wrong type read as empty lists; the rest of the file is used.
    GlomerMgr g;
    g.Load(R"({"lvls":5,"coinUnits":[{"id":0}]})");
    EXPECT_TRUE(g.lvls.empty());
    EXPECT_EQ(g.coinUnits.size(), 1u);
}

TEST(GlomerMgr, EndPointPresenceAndOutOfRangeLookups) {
    GlomerMgr g;
    EXPECT_EQ(
        g.Load(file({mod(0, 0), mod(1, 5, R"("endPoint":{"id":1,"pos":{"x":0,"y":0,"z":25}})")})),
        0);
    EXPECT_FALSE(g.lvls[0].hasEndPoint);
    EXPECT_TRUE(g.lvls[1].hasEndPoint);
    EXPECT_EQ(g.lvls[1].endPoint.pos.z, 25.f);
    EXPECT_EQ(g.GetCoinUnit(-1), nullptr);
    EXPECT_EQ(g.GetCoinUnit(2), nullptr);
    ASSERT_NE(g.GetCoinUnit(1), nullptr);
    EXPECT_TRUE(g.GetCoinUnit(1)->isPixelImg);
    // Lookups go by index, not by id: the one combination has id 1 but is found at 0, and 1 is
    // past the end.
    EXPECT_EQ(g.GetCoinCombination(1), nullptr);
    EXPECT_NE(g.GetCoinCombination(0), nullptr);
}

TEST(GlomerMgr, PixelPicturesAndGradualColours) {
    GlomerMgr g;
    CoinUnit u;
    u.isPixelImg = true;
    // Each number is a row of 16 columns, with bit n for column n: 1 is column 0 and 32768 is
    // column 15. Column 8 is the middle and a step is 0.11, so x is (0 - 8) * 0.11 = -0.88 and (15
    // - 8) * 0.11 = 0.77.
    u.pixelPos = {1, 32768};
    std::vector<glm::vec3> at;
    g.PixelImgAction(u, false, 0, [&](glm::vec3 p) { at.push_back(p); });
    ASSERT_EQ(at.size(), 2u);
    EXPECT_NEAR(at[0].x, -0.88f, 1e-5f);  // column 0 of the first row
    EXPECT_NEAR(at[0].z, 0.f, 1e-6f);
    EXPECT_NEAR(at[1].x, 0.77f, 1e-5f);  // column 15 of the second row, one step ahead
    EXPECT_NEAR(at[1].z, 0.11f, 1e-6f);
    // Upright pictures put rows up; a single-pixel picture sits one step to the right.
    at.clear();
    u.isSinglePixel = true;
    g.PixelImgAction(u, true, 0, [&](glm::vec3 p) { at.push_back(p); });
    EXPECT_NEAR(at[0].x, -0.77f, 1e-5f);
    EXPECT_NEAR(at[1].y, 0.11f, 1e-6f);
    EXPECT_NEAR(at[1].z, 0.f, 1e-6f);
    // spaceUnit widens the columns by quarter steps.
    at.clear();
    u.isSinglePixel = false;
    u.pixelPos = {2};
    g.PixelImgAction(u, false, 2, [&](glm::vec3 p) { at.push_back(p); });
    // The value 2 sets bit 1, and a spaceUnit of 2 makes the step 0.11 * (1 + 2 / 4) = 0.165, so x
    // is (1 - 8) * 0.165 = -1.155.
    EXPECT_NEAR(at[0].x, 0.165f - 8 * 0.165f, 1e-5f);

    CoinUnitGroup grp;
    grp.color = {0, 0, 0, 1};
    grp.colorEnd = {1, 0.5f, 0, 1};
    grp.length = 10;
    EXPECT_EQ(g.GetColorFromUnitGroup(grp, 5).r, 0.f);  // not gradual
    grp.isGradual = true;
    // Position 5 of length 10 is halfway: red is half of 1, green half of 0.5. Position 20 would
    // be twice the way and is held at the end colour.
    EXPECT_NEAR(g.GetColorFromUnitGroup(grp, 5).r, 0.5f, 1e-6f);
    EXPECT_NEAR(g.GetColorFromUnitGroup(grp, 5).g, 0.25f, 1e-6f);
    EXPECT_NEAR(g.GetColorFromUnitGroup(grp, 20).r, 1.f, 1e-6f);
}
