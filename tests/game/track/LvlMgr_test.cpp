/*
 * Checks which modules LvlMgr deals in a run, using level files built in memory. levelFile() makes
 * the text, use() swaps in a GlomerMgr that has loaded it, fresh() gives a new LvlMgr, ResetLvl()
 * opens a run and the get calls deal it. Dealt numbers count from 1, so number n is the module
 * with id n - 1. The level data, Settings and the random sequence are shared state, which is why
 * SetUp loads the usual file and seeds before a test deals.
 */
#include "game/track/LvlMgr.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>

#include "engine/core/Random.h"
#include "game/progress/UtilsTableData.h"
#include "game/track/GlomerMgr.h"
#include "game/track/ParkourDataMgr.h"
#include "support/Fixture.h"
#include "support/Run.h"

namespace fs = std::filesystem;

namespace {

constexpr int32_t kEndless = 0;
constexpr int32_t kLvlMode = 1;

// A level file with module 0 and `counts[class]` modules of each class, in class order.
// `refuse` gets the ids whose includeLvl refuses them for ever.
std::string levelFile(const std::vector<std::pair<int, int>>& counts,
                      const std::vector<int>& refuse = {}) {
    nlohmann::json lvls = nlohmann::json::array();
    auto add = [&](int cls) {
        const int id = static_cast<int>(lvls.size());
        nlohmann::json m = {{"id", id}, {"hardLvl", cls}, {"length", 3}, {"roads", {1, 1, 1}}};
        // An End module without an endPoint is refused by the loader and would not reach its
        // class.
        if (cls == 5) m["endPoint"] = {{"id", 1}};
        if (std::find(refuse.begin(), refuse.end(), id) != refuse.end()) {
            m["includeLvl"] = {{"x", id + 1}, {"y", 0}};
        }
        lvls.push_back(m);
    };
    add(0);
    for (const auto& [cls, n] : counts) {
        for (int i = 0; i < n; ++i) add(cls);
    }
    return nlohmann::json{{"lvls", lvls}}.dump();
}

// After module 0 this gives ids 1-2 class 6 (Start), 3-10 class 0, 11-18 class 1, 19-26 class 2
// and 27-28 class 5 (End), 29 modules in all. Dealt numbers are one higher, so the Easy deck is 4
// to 11.
const std::vector<std::pair<int, int>> kUsual = {{6, 2}, {0, 8}, {1, 8}, {2, 8}, {5, 2}};

class LvlMgrTest : public WorldTest {
protected:
    std::vector<int32_t> hardChanges;
    EventBroader::Listener onHard{this, &LvlMgrTest::onHardChange};

    void SetUp() override {
        WorldTest::SetUp();
        use(levelFile(kUsual));
        Random::seed(7);
        fresh();
        EventBroader::inst().AddEvent(LvlMgr::ON_HARD_CHANGE, onHard);
    }
    void onHardChange(const std::any& v) { hardChanges.push_back(std::any_cast<int32_t>(v)); }

    static void use(const std::string& text) {
        auto g = std::make_unique<GlomerMgr>();
        g->Load(text);
        GlomerMgr::Replace(std::move(g));
    }
    static LvlMgr& fresh() {
        if (LvlMgr::exists()) LvlMgr::inst().Dispose();
        return LvlMgr::inst();
    }
    static int classOf(int32_t n) { return ParkourDataMgr::inst().getLvlModoul(n - 1)->hardLvl; }
    // The modules of a run as the track builder asks for them: the start, then `n` more.
    static std::vector<int32_t> deal(LvlMgr& m, int n) {
        std::vector<int32_t> out{m.getStartLvl()};
        for (int i = 0; i < n; ++i) out.push_back(m.getNextLvl());
        return out;
    }
};

}  // namespace

TEST_F(LvlMgrTest, DifficultyClimbsEverySixModulesUpToHard) {
    LvlMgr& m = LvlMgr::inst();
    m.ResetLvl(1, 3, kEndless, false);
    EXPECT_EQ(classOf(m.getStartLvl()), 6);
    std::vector<int> classes;
    for (int i = 0; i < 30; ++i) classes.push_back(classOf(m.getNextLvl()));
    for (int i = 0; i < 30; ++i) {
        // The Start module counts as one of the first six, so five Easy ones follow it, then six
        // of class 1. The other 19 are class 2, more than the eight in the file, so that deck has
        // to be used again.
        const int want = i < 5 ? 0 : (i < 11 ? 1 : 2);
        EXPECT_EQ(classes[static_cast<size_t>(i)], want) << "module " << i + 1;
    }
    EXPECT_EQ(hardChanges, (std::vector<int32_t>{2, 3}));
    EXPECT_EQ(m.curHardLvl(), 3);
    EXPECT_EQ(classOf(m.getEndLvl()), 5);
    const int32_t n = m.getNextLvl();
    EXPECT_EQ(m.prevLvl, n);
}

TEST_F(LvlMgrTest, ReplayingALevelDealsTheSameModulesAndFog) {
    LvlMgr& m = LvlMgr::inst();
    m.ResetLvl(1, 4, kLvlMode, false);
    const auto first = deal(m, 20);
    const int fog = m.fog;
    // Other runs in between must not disturb the stored decks.
    m.ResetLvl(1, 4, kEndless, false);
    deal(m, 7);
    m.ResetLvl(2, 4, kEndless, true);
    deal(m, 3);
    m.ResetLvl(1, 4, kLvlMode, false);
    EXPECT_EQ(deal(m, 20), first);
    EXPECT_EQ(m.fog, fog);

    m.ResetLvl(1, 5, kLvlMode, false);
    EXPECT_EQ(Settings::get().getInt(LvlMgr::PREV_LVL), 5);
    EXPECT_NE(deal(m, 20),
              first);  // new decks (8! orders each: a repeat is practically impossible)
}

TEST_F(LvlMgrTest, ReplayingALevelAfterARestartDealsTheSameModules) {
    const fs::path dir = freshDir("lvlmgr-restart");
    const std::string db = (dir / "settings.db").string();
    ASSERT_TRUE(Settings::get().open(db));
    LvlMgr::inst().ResetLvl(1, 6, kLvlMode, false);
    const auto first = deal(LvlMgr::inst(), 25);
    const int fog = LvlMgr::inst().fog;
    Settings::get().close();

    // A new process: fresh managers, another random sequence, the same data folder.
    Random::seed(99);
    LvlMgr& again = fresh();
    // ResetLvl needs the stored decks, so the store must be open again before it is called. The
    // changed seed shows that the modules come from there and not from a repeated random sequence.
    ASSERT_TRUE(Settings::get().open(db));
    again.ResetLvl(1, 6, kLvlMode, false);
    EXPECT_EQ(deal(again, 25), first);
    EXPECT_EQ(again.fog, fog);
    Settings::get().open(":memory:");
    fs::remove_all(dir);
}

TEST_F(LvlMgrTest, FogIsPlainOnLevelOneAndStoredWithTheDecks) {
    for (uint64_t seed = 1; seed <= 12; ++seed) {
        Random::seed(seed);
        Settings::get().removeAll();
        fresh().ResetLvl(1, 1, kLvlMode, false);
        EXPECT_EQ(LvlMgr::inst().fog, 0);
    }
    int ones = 0;
    for (int lvl = 2; lvl < 40; ++lvl) {
        fresh().ResetLvl(1, lvl, kLvlMode, false);
        // The default of -1 is neither fog value, so a fog that was not stored fails here even
        // when it is 0.
        EXPECT_EQ(Settings::get().getInt(LvlMgr::PREV_LVLFog, -1), LvlMgr::inst().fog);
        ones += LvlMgr::inst().fog;
    }
    EXPECT_GT(ones, 5);
    EXPECT_LT(ones, 33);
}

TEST_F(LvlMgrTest, AReviveKeepsTheDifficultyAndReshuffles) {
    LvlMgr& m = LvlMgr::inst();
    m.ResetLvl(1, 2, kEndless, false);
    // With the Start module this makes 14 modules. The climb to 3 comes with the thirteenth, so
    // the run is just past it.
    deal(m, 13);
    ASSERT_EQ(m.curHardLvl(), 3);
    m.ResetLvl(m.curHardLvl(), m.lvl, kEndless, true);
    EXPECT_EQ(m.curHardLvl(), 3);
    EXPECT_EQ(classOf(m.getStartLvl()), 6);
    EXPECT_EQ(classOf(m.getNextLvl()), 2);
}

TEST_F(LvlMgrTest, RefusedModulesAreNeverDealt) {
    use(levelFile(kUsual, {4, 5}));  // two Easy modules that refuse themselves
    LvlMgr& m = fresh();
    for (int run = 0; run < 20; ++run) {
        m.ResetLvl(1, run, kEndless, false);
        for (int i = 0; i < 5; ++i) {
            const int32_t n = m.getNextLvl();
            // Ids 4 and 5 are numbers 5 and 6. Number 1 is module 0, which has class 0 yet is kept
            // out of the Easy deck. Six modules are left, and a run takes five of them.
            EXPECT_NE(n, 5);
            EXPECT_NE(n, 6);
            EXPECT_NE(n, 1);
        }
    }
    EXPECT_EQ(Log::errorCount(), 0u);
}

TEST_F(LvlMgrTest, AnEmptyOrAllRefusingDeckDealsTheFallbackOnce) {
    struct Case {
        const char* name;
        std::string file;
    };
    const Case cases[] = {
        {"no Easy modules", levelFile({{6, 1}, {1, 3}, {2, 3}, {5, 1}})},
        {"every Easy module refused",
         levelFile({{6, 1}, {0, 3}, {1, 3}, {2, 3}, {5, 1}}, {2, 3, 4})},
        {"no level data at all", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        use(c.file);
        // Loading the empty text logs a fault of its own, so the log is emptied after use() and
        // not before.
        Log::clearErrors();
        LvlMgr& m = fresh();
        m.ResetLvl(1, 1, kEndless, false);
        EXPECT_EQ(m.getNextLvl(), LvlMgr::kFallbackLvl);
        EXPECT_EQ(m.prevLvl, LvlMgr::kFallbackLvl);
        bool said = false;
        for (const auto& e : Log::errors())
            said |= e.find("has no module to deal") != std::string::npos;
        EXPECT_TRUE(said);
    }
    // Without Start and End modules the run starts and ends on the fallback.
    use(levelFile({{0, 3}}));
    Log::clearErrors();
    LvlMgr& m = fresh();
    m.ResetLvl(1, 1, kEndless, false);
    EXPECT_EQ(m.getStartLvl(), 1);
    // A missing Start module is passed over in silence, while a missing End module logs one error.
    // The count is read between the two calls to tell them apart.
    EXPECT_EQ(Log::errorCount(), 0u);
    EXPECT_EQ(m.getEndLvl(), 1);
    EXPECT_EQ(Log::errorCount(), 1u);
}

TEST_F(LvlMgrTest, StoredDecksThatNoLongerFitTheFileAreDealtAnew) {
    LvlMgr& m = LvlMgr::inst();
    m.ResetLvl(1, 4, kLvlMode, false);
    // The stored Easy deck names module 60, which a shorter level file no longer has.
    UtilsTableData::SaveDatas(std::string(LvlMgr::PREV_LVLINTS) + "0",
                              std::vector<int32_t>{3, 60, 4});
    Log::clearErrors();
    LvlMgr& next = fresh();
    // The level and mode are the same as before, so the stored decks would be used if they still
    // fitted. The bad list is replaced as a whole, with one error: the new one has eight entries,
    // the nine modules of class 0 less module 0.
    next.ResetLvl(1, 4, kLvlMode, false);
    EXPECT_EQ(Log::errorCount(), 1u);
    const auto stored =
        UtilsTableData::GetIntListFromCache(std::string(LvlMgr::PREV_LVLINTS) + "0", false);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->size(), 8u);
    for (int32_t n : *stored) EXPECT_EQ(classOf(n), 0);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(classOf(next.getNextLvl()), 0);
}
