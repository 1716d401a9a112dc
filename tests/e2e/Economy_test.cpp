// The economy as a player meets it: two launches of the real game, then the store.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "engine/core/Settings.h"
#include "game/progress/UtilsTableData.h"
#include "support/Run.h"

namespace fs = std::filesystem;

// Both launches use one data folder, so the second finds what the first stored; the same
// expectations on each pass show that nothing is granted twice.
TEST(EconomyRun, TheFirstLaunchGrantsStartMoneyAndTheDefaultSkinsOnce) {
    const fs::path work = freshDir("economy-run");
    const std::string data = (work / "data").string();
    const std::string flags = "--frames 120 --seed 3 --data-dir " + data;
    std::string pool;
    for (int launch = 1; launch <= 2; ++launch) {
        RunResult r = runGame(work, flags);
        ASSERT_EQ(r.exitCode, 0) << r.log;
        EXPECT_EQ(r.report["entry"]["firstLaunch"], launch == 1);
        EXPECT_EQ(r.report["errorCount"], 0) << r.log;
        EXPECT_EQ(r.report["economy"]["coins"], 200);
        EXPECT_EQ(r.report["economy"]["curSkins"], nlohmann::json::parse("[0,0]"));

        Settings s;
        s.open((fs::path(data) / "settings.db").string());
        EXPECT_EQ(s.getString("PlayerMoney"), "1,200|") << "launch " << launch;
        EXPECT_EQ(s.getString("Glomer_Items"), "10000,1|11000,1|") << "launch " << launch;
        // The report gives [0,0] although nothing is stored under this key, so the worn skins are
        // defaults here.
        EXPECT_FALSE(s.has("Glomer_CurSkins"));
        // The fallback of -1 tells a missing key from a stored 0.
        EXPECT_EQ(s.getInt("GIFT_POOL__FIRST", -1), 0);
        const std::string stored = s.getString("GIFT_POOL_GETED");
        std::vector<int32_t> ids;
        for (auto p : UtilsTableData::Pieces(stored))
            ids.push_back(UtilsTableData::ParseInt<int32_t>(p));
        ASSERT_FALSE(ids.empty());
        // Has to come before the sort, which loses the order in which the pool was stored.
        EXPECT_EQ(s.getInt("GIFT_POOL_CURRENT", -1), ids.front());
        std::sort(ids.begin(), ids.end());
        // Equal ids are neighbours once sorted, so finding no equal pair means the pool has no
        // duplicates.
        EXPECT_EQ(std::adjacent_find(ids.begin(), ids.end()), ids.end());
        if (launch == 2) {
            EXPECT_EQ(stored, pool);  // the same pool, not dealt again
        }
        pool = stored;
        // Releases the database before the next launch opens the same file.
        s.close();
    }
    fs::remove_all(work);
}
