// What the economy leaves in the settings database, read back raw, and what a
// purchase leaves there when the process is killed in the middle of it.
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <map>
#include <string>

#include "EconomyTest.h"

namespace fs = std::filesystem;

namespace {
struct Raw {
    // Stays -1 when operator[] creates an entry for a key the file lacks, so the kind checks on a
    // missing key fail.
    int kind = -1;  // 0 int, 1 float, 2 text
    int64_t ival = 0;
    double fval = 0;
    std::string sval;
};

// Reads the kv table through its own read-only connection, going round Settings so that the test
// sees the stored columns and not what the getters make of them.
std::map<std::string, Raw> readRaw(const std::string& file) {
    std::map<std::string, Raw> out;
    sqlite3* db = nullptr;
    EXPECT_EQ(sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt* st = nullptr;
    EXPECT_EQ(
        sqlite3_prepare_v2(db, "SELECT key, kind, ival, fval, sval FROM kv", -1, &st, nullptr),
        SQLITE_OK);
    while (sqlite3_step(st) == SQLITE_ROW) {
        Raw r;
        r.kind = sqlite3_column_int(st, 1);
        r.ival = sqlite3_column_int64(st, 2);
        r.fval = sqlite3_column_double(st, 3);
        // The text pointer is null for an SQL NULL. The byte count is asked for after the text, as
        // SQLite advises, so it matches the converted value.
        if (const unsigned char* t = sqlite3_column_text(st, 4))
            r.sval.assign(reinterpret_cast<const char*>(t), sqlite3_column_bytes(st, 4));
        // The key is copied into a std::string here because SQLite's pointer is only good until
        // the next step.
        out[reinterpret_cast<const char*>(sqlite3_column_text(st, 0))] = r;
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
    return out;
}

// Ends each number with a bar, the last one too: {3, 1, 2} gives "3|1|2|".
std::string listText(const std::vector<int32_t>& v) {
    std::string s;
    for (int32_t x : v) s += std::to_string(x) + "|";
    return s;
}
}  // namespace

class EconomyStoreTest : public EconomyTest {};

TEST_F(EconomyStoreTest, EveryStoredKeyHasTheExactEncoding) {
    const fs::path dir = freshDir("economy-raw");
    const std::string file = (dir / "settings.db").string();
    Settings::get().open(file);
    useTables(smallItems(), R"({"list":[{"id":1,"itemId":20001,"value":300},
                                        {"id":2,"itemId":10002},{"id":3,"itemId":20001,"value":5}]})");
    initEconomy();
    GiftWrap::Init(0.1f);
    // An amount far beyond 32 bits shows that the total is kept and written as 64 bits; the -5
    // below shows that a negative total is stored as it is.
    MoneyMananger::inst().AddMoney(1234567890123LL, 1, true);
    MoneyMananger::inst().AddMoney(-5, 2, true);
    SkinManager::inst().SetCurSkin(11001, true);
    ItemManager::inst().AddItem(11001, 1, true);
    GiftWrap::AddGiftProgress();
    GiftData g;
    g.giftString = "box";
    g.value = 3;
    GiftManager::inst().ResetGift(g);
    // Copied while the pool is live. The deal is shuffled, so the expected text has to come from
    // this run.
    const std::vector<int32_t> pool = *GiftPool::inst().datas_noGeted;
    const int32_t current = GiftPool::inst().currentGift;
    // Moves Settings off the file before the separate connection reads it.
    Settings::get().open(":memory:");

    auto raw = readRaw(file);
    // ASSERT_TRUE returns only from this lambda, so one missing key does not stop the checks of
    // the others.
    auto text = [&](const char* key, const std::string& want) {
        ASSERT_TRUE(raw.count(key)) << key;
        EXPECT_EQ(raw[key].kind, 2) << key;
        EXPECT_EQ(raw[key].sval, want) << key;
    };
    text("Glomer_Items", "10000,1|11000,1|11001,1|");
    text("PlayerMoney", "1,1234567890123|2,-5|");
    text("Glomer_CurSkins", "0|1|");
    text("GIFT_POOL_GETED", listText(pool));
    text("GIFT_POOL_KNOWN", "1|2|3|");
    text("GIFT_STRING", R"({"giftString":"box","value":3})");
    EXPECT_EQ(raw["GIFT_POOL_CURRENT"].kind, 0);
    EXPECT_EQ(raw["GIFT_POOL_CURRENT"].ival, current);
    EXPECT_EQ(current, pool.front());
    EXPECT_EQ(raw["GIFT_POOL__FIRST"].kind, 0);
    EXPECT_EQ(raw["GIFT_POOL__FIRST"].ival, 0);
    EXPECT_EQ(raw["GIFT_PROGRESS"].kind, 1);
    // The float is widened to double when stored, so the file holds the value of 0.1f, about
    // 0.10000000149, and comparing with plain 0.1 would fail.
    EXPECT_EQ(raw["GIFT_PROGRESS"].fval, static_cast<double>(0.1f));
    fs::remove_all(dir);
}

// The child buys look 10003 (800 coins) from 1000 coins and is killed at `at`.
enum class KillAt { AfterMoneyTaken, AfterItemAdded, AfterPurchase };

class PurchaseKillTest : public EconomyTest, public ::testing::WithParamInterface<KillAt> {};

// The parent saves a starting state, a forked child buys and halts at the chosen step, and the
// parent kills it and reads the file. The shipped item table is used, as the test sets no tables
// of its own, so the expected amounts depend on the price of 10003 there.
TEST_P(PurchaseKillTest, AKilledPurchaseLandsWholeOrNotAtAll) {
    const KillAt at = GetParam();
    const fs::path dir = freshDir("purchase-kill-" + std::to_string(static_cast<int>(at)));
    const std::string file = (dir / "settings.db").string();
    Settings::get().open(file);
    initEconomy();
    MoneyMananger::inst().AddMoney(1000, 1, true);
    // The parent leaves the file and drops its managers before forking: an SQLite connection must
    // not be carried across a fork, and the child has to load everything from the file.
    Settings::get().open(":memory:");
    resetEconomy();

    // The child writes one byte when it has reached its step, so the kill never comes too early.
    int pipefd[2];
    ASSERT_EQ(pipe(pipefd), 0);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        auto stop = [&] {
            char ok = 1;
            (void)!write(pipefd[1], &ok, 1);
            // pause returns after a handled signal, hence the loop; the purchase must not run on
            // from here.
            for (;;) pause();  // killed here
        };
        Settings::get().open(file);
        // Start-up runs before the callbacks are set, so only the purchase can trigger them.
        initEconomy();
        if (at == KillAt::AfterMoneyTaken)
            MoneyMananger::inst().OnMoneyChange = [&](int32_t, int64_t) { stop(); };
        if (at == KillAt::AfterItemAdded)
            SkinManager::inst().OnChangeSkin = [&](SkinType, int32_t) { stop(); };
        SkinManager::inst().BuySkin(10003);
        // Reached only when no callback halted the child, which is the AfterPurchase case.
        stop();
        _exit(0);
    }
    char ok = 0;
    ASSERT_EQ(read(pipefd[0], &ok, 1), 1);
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    // Proves that the child was ended by the signal and had not exited by itself.
    EXPECT_TRUE(WIFSIGNALED(status));
    close(pipefd[0]);
    close(pipefd[1]);

    Settings s;
    s.open(file);
    const bool whole = at == KillAt::AfterPurchase;
    // A whole purchase leaves 1000 - 800 = 200 coins, the item, and look 3 selected (10003 counted
    // from 10000). Killed at either earlier step, all three keys must read as before, with no skin
    // selection written.
    EXPECT_EQ(s.getString("PlayerMoney"), whole ? "1,200|" : "1,1000|");
    EXPECT_EQ(s.getString("Glomer_Items"), whole ? "10000,1|11000,1|10003,1|" : "10000,1|11000,1|");
    EXPECT_EQ(s.getString("Glomer_CurSkins", "absent"), whole ? "3|0|" : "absent");
    s.close();
    fs::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(EveryStep, PurchaseKillTest,
                         ::testing::Values(KillAt::AfterMoneyTaken, KillAt::AfterItemAdded,
                                           KillAt::AfterPurchase),
                         [](const ::testing::TestParamInfo<KillAt>& i) {
                             // The returned text becomes part of the test's name, so it must be
                             // unique and free of spaces.
                             switch (i.param) {
                                 case KillAt::AfterMoneyTaken:
                                     return "AfterMoneyTaken";
                                 case KillAt::AfterItemAdded:
                                     return "AfterItemAdded";
                                 default:
                                     return "AfterPurchase";
                             }
                         });
