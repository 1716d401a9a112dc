// The guest identity, the login decision and the player's score state.
#include <gtest/gtest.h>

#include <climits>

#include "engine/core/Settings.h"
#include "protocol/SVLogin.h"
#include "tests/game/net/NetFixture.h"

namespace {

class IdentityTest : public NetTest {};

// The hash part is made positive, and from 21474837 on it is divided by 100 before the gpu number
// is added. For the largest inputs 2147483647 / 100 = 21474836, and adding 2147483647 gives
// 2168958483; less 2^31 that is 21474835, so the result stays positive.
TEST_F(IdentityTest, GuestNumberKeepsTheHashPartSmallAndNeverOverflows) {
    struct Case {
        int32_t hash;
        int64_t gpu;
        int32_t n;
    };
    const std::vector<Case> cases = {
        {21474836, 0, 21474836},  // below the limit: kept
        {21474837, 0, 214748},    // at the limit: divided by 100
        {-5, 3, 8},
        {INT32_MIN, 0, 21474836},          // |INT32_MIN| does not fit an int32
        {INT32_MAX, INT32_MAX, 21474835},  // the sum wraps into the int32 range
        {INT32_MIN, -1, 21474835},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TouristMananger::GuestNumber(c.hash, c.gpu), c.n) << c.hash << " " << c.gpu;
}

TEST_F(IdentityTest, IconsAndNames) {
    TouristMananger& t = TouristMananger::inst();
    // The icon is the remainder by the icon count, here 7 from a count of ten. A count of zero
    // cannot divide, so the number itself is returned.
    EXPECT_EQ(t.GetRandomIcon(1234567), "7");
    t.iconCount = 0;
    EXPECT_EQ(t.GetRandomIcon(1234567), "1234567");
    t.iconCount = -1;
    EXPECT_EQ(t.GetRandomIcon(1234567), "0");
    EXPECT_EQ(t.GetRandomName(42), "游客42");
    TouristMananger::GetTxt = [](const std::string&) { return std::string("Guest"); };
    EXPECT_EQ(t.GetRandomName(42), "Guest42");
    // The hook is static and would rename the guests of later tests.
    TouristMananger::GetTxt = nullptr;
}

TEST_F(IdentityTest, TheGuestIsMadeOnceAndKeptAcrossRuns) {
    const Tourist first = TouristMananger::inst().CurrentTourist();
    // A search from the end that may start only at position 0 is a test for the prefix.
    EXPECT_EQ(first.id.rfind("Guest_", 0), 0u);
    EXPECT_EQ(first.head, std::to_string(first.nid % 10));
    EXPECT_TRUE(Settings::get().has("touristCacheKey"));
    TouristMananger::inst().Dispose();  // a later run
    const Tourist again = TouristMananger::inst().CurrentTourist();
    EXPECT_EQ(again.nid, first.nid);
    EXPECT_EQ(again.id, first.id);

    TouristMananger::inst().SetName("Renamed");
    TouristMananger::inst().Dispose();
    EXPECT_EQ(TouristMananger::inst().CurrentTourist().name, "Renamed");

    // Broken stored text counts as no identity: a new one is made.
    Settings::get().setString("touristCacheKey", "{broken");
    TouristMananger::inst().Dispose();
    // The new identity gets the same number as the lost one, so the number is derived from
    // something that stays the same and is not drawn at random.
    EXPECT_EQ(TouristMananger::inst().CurrentTourist().nid, first.nid);
    EXPECT_NE(Settings::get().getString("touristCacheKey"), "{broken");
}

TEST_F(IdentityTest, LocalLoginHappensOncePerDay) {
    LoginManager& login = LoginManager::inst();
    int sent = 0;
    login.LoginLogic = [&] { ++sent; };
    login.Login();
    EXPECT_EQ(sent, 1);
    EXPECT_TRUE(login.isLogin);
    // Cleared by hand to show that the second call sets it again although nothing is sent.
    login.isLogin = false;
    login.Login();
    EXPECT_EQ(sent, 1);
    EXPECT_TRUE(login.isLogin);  // the check itself logs in locally
    EXPECT_EQ(Settings::get().getString(login.CacheName), LoginManager::Today());
    EXPECT_EQ(login.CacheName, "Glomer_Login");
}

TEST_F(IdentityTest, OnlineLoginAlwaysSendsAndWaitsForTheReply) {
    LoginManager& login = LoginManager::inst();
    int sent = 0;
    login.isNetGame = true;
    login.NetCheckLogic = [] { return true; };
    login.LoginLogic = [&] { ++sent; };
    login.Login();
    login.Login();
    EXPECT_EQ(sent, 2);
    // Sending is not enough online: the flag stays false until a reply is handled, and until then
    // there is no server data to read.
    EXPECT_FALSE(login.isLogin);
    EXPECT_EQ(login.GetServerData<SVLoginRet>(), nullptr);
    login.serverData = SVLoginRet{7, 0, true, "tok", ""};
    EXPECT_EQ(login.GetServerData<SVLoginRet>()->token, "tok");
    // Asking for another type than the one stored throws and does not return null, so callers must
    // name the exact reply type.
    EXPECT_THROW(login.GetServerData<SVLogin>(), std::bad_any_cast);
}

TEST_F(IdentityTest, PendingAndConfirmedScoresAreStoredAsTheyChange) {
    ZelServerDataMgr& d = ZelServerDataMgr::inst();
    d.Init();
    EXPECT_EQ(d.user.localScore, 0);
    d.SetPendingScore(900);
    d.SetPendingScore(500);  // lower: the higher one keeps waiting
    EXPECT_EQ(d.user.unUpdateScore, 900);
    // The confirmed score takes the server's value, but 900 is still above it and keeps waiting.
    // Only the later confirmation of 900 clears it.
    d.ConfirmScore(500);  // the server confirmed less than what waits
    EXPECT_EQ(d.user.localScore, 500);
    EXPECT_EQ(d.user.unUpdateScore, 900);
    EXPECT_TRUE(d.HasPendingScore());

    // A restart finds the same state.
    d.Dispose();
    // The manager is fetched anew and not read through d, so the values come from what was stored.
    ZelServerDataMgr::inst().Init();
    EXPECT_EQ(ZelServerDataMgr::inst().user.unUpdateScore, 900);
    EXPECT_EQ(ZelServerDataMgr::inst().user.localScore, 500);

    ZelServerDataMgr::inst().ConfirmScore(900);
    EXPECT_EQ(ZelServerDataMgr::inst().user.unUpdateScore, 0);
    EXPECT_FALSE(ZelServerDataMgr::inst().HasPendingScore());

    // Unreadable stored text starts the player from zero and does not keep the values still in
    // memory.
    Settings::get().setString(ZelServerDataMgr::tokenStr, "not json");
    ZelServerDataMgr::inst().Init();
    EXPECT_EQ(ZelServerDataMgr::inst().user.localScore, 0);
    EXPECT_EQ(ZelServerDataMgr::inst().user.unUpdateScore, 0);
}

}  // namespace
