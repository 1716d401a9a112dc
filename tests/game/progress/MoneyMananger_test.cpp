/*
 * Checks balances per money type: a spend is all or nothing, changes go out through a callback and
 * an event, and balances are stored as "type,amount|" text. Init loads the stored text, so each
 * test fills Settings first and then reads the result back from both the manager and the store. A
 * net game works on balances in memory only.
 */
#include "game/progress/MoneyMananger.h"

#include <gtest/gtest.h>

#include <any>
#include <array>
#include <limits>

#include "EconomyTest.h"
#include "game/frame/EventBroader.h"

class MoneyTest : public EconomyTest {};

TEST_F(MoneyTest, ASpendIsTakenOnlyWhenTheBalanceCoversIt) {
    struct Case {
        int64_t balance, spend;
        bool taken;
        const char* stored;
    };
    // A balance equal to the price is enough and leaves a stored 0, while 99 against 100 is
    // refused. The 5000000000 case does not fit in 32 bits, so it fails if an amount is narrowed
    // on the way.
    for (const Case& c :
         {Case{99, 100, false, "1,99|"}, Case{100, 100, true, "1,0|"}, Case{0, 1, false, "1,0|"},
          Case{5000000000LL, 1, true, "1,4999999999|"}}) {
        resetEconomy();
        Settings::get().setString("PlayerMoney", "1," + std::to_string(c.balance) + "|");
        auto& money = MoneyMananger::inst();
        money.Init(3, false, "");
        int calls = 0;
        std::array<std::any, 2> event;
        money.OnMoneyChange = [&](int32_t, int64_t) { ++calls; };
        EventBroader::inst().AddEvent("OnMoneyChange", [&](const std::any& p) {
            event = std::any_cast<std::array<std::any, 2>>(p);
            ++calls;
        });
        EXPECT_EQ(money.IsEnoughMoney(c.spend, 1), c.taken);
        EXPECT_EQ(money.UseMoney(c.spend, 1, true), c.taken) << c.balance;
        EXPECT_GE(money.GetMoney(1), 0);
        EXPECT_EQ(Settings::get().getString("PlayerMoney"), c.stored) << c.balance;
        // A taken spend makes two calls, one callback and one event; a refused one makes none.
        EXPECT_EQ(calls, c.taken ? 2 : 0);
        if (c.taken) {
            EXPECT_EQ(std::any_cast<int32_t>(event[0]), 1);
            // The event carries the signed change, not the new balance. Its slots must hold
            // exactly int32_t and int64_t for the casts to succeed.
            EXPECT_EQ(std::any_cast<int64_t>(event[1]), -c.spend);
        }
    }
}

TEST_F(MoneyTest, AddsAnnounceAndStoreUnderThePlayerKey) {
    auto& money = MoneyMananger::inst();
    money.Init(3, false, "");
    std::vector<std::pair<int32_t, int64_t>> seen;
    money.OnMoneyChange = [&](int32_t t, int64_t d) { seen.emplace_back(t, d); };
    money.AddMoney(250, 1, true);
    money.AddMoney(7, 2, false);
    EXPECT_EQ(seen, (std::vector<std::pair<int32_t, int64_t>>{{1, 250}, {2, 7}}));
    // The 7 of type 2 was announced but added without saving, so the store still shows type 1
    // alone.
    EXPECT_EQ(Settings::get().getString("PlayerMoney"), "1,250|");
    money.SetMoney(1, 40);  // neither saved nor announced
    EXPECT_EQ(seen.size(), 2u);
    // Save writes all balances, including the 40 that was set silently and the pending 7.
    money.Save();
    EXPECT_EQ(Settings::get().getString("PlayerMoney"), "1,40|2,7|");

    // The reset drops the balances in memory but leaves Settings, so the next Init reads back 40.
    // Type 0 has no entry and reads as 0.
    resetEconomy();
    MoneyMananger::inst().Init(3, false, "");
    EXPECT_EQ(MoneyMananger::inst().GetMoney(1), 40);
    EXPECT_EQ(MoneyMananger::inst().GetMoney(0), 0);

    resetEconomy();
    // A player key of "abc" gets its own settings entry. It starts from nothing, so the result is
    // 5 and not 45, and the first entry stays as it was.
    MoneyMananger::inst().Init(3, false, "abc");
    MoneyMananger::inst().AddMoney(5, 1, true);
    EXPECT_EQ(Settings::get().getString("PlayerMoney_abc"), "1,5|");
    EXPECT_EQ(Settings::get().getString("PlayerMoney"), "1,40|2,7|");
}

TEST_F(MoneyTest, ANetGameNeverTouchesTheStore) {
    Settings::get().setString("PlayerMoney", "1,99|");
    auto& money = MoneyMananger::inst();
    money.Init(3, true, "");
    // A net game starts with an entry for each of the three types, all apart from the stored 99,
    // and even an add with the save flag leaves the store alone.
    EXPECT_EQ(money.moneys.size(), 3u);
    EXPECT_EQ(money.GetMoney(1), 0);
    money.AddMoney(10, 1, true);
    EXPECT_EQ(Settings::get().getString("PlayerMoney"), "1,99|");
}

TEST_F(MoneyTest, AnAbsurdStoredBalanceSaturatesWithAnError) {
    // This balance is 7 below the int64_t maximum, so adding 100 has to stop at the maximum and
    // log one error.
    Settings::get().setString("PlayerMoney", "1,9223372036854775800|");
    MoneyMananger::inst().Init(3, false, "");
    Log::clearErrors();
    MoneyMananger::inst().AddMoney(100, 1, true);
    EXPECT_EQ(MoneyMananger::inst().GetMoney(1), std::numeric_limits<int64_t>::max());
    EXPECT_EQ(Log::errorCount(), 1u);
}
