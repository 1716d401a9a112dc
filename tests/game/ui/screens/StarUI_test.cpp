// The rate panel on the game's layout and the rule of when it may appear.
#include "game/ui/screens/StarUI.h"

#include <gtest/gtest.h>

#include "game/ui/screens/StarManager.h"
#include "tests/game/ui/screens/ScreensFixture.h"

namespace {

class RatePanel : public ScreensTest {
protected:
    void TearDown() override {
        StarUI::OpenStore = nullptr;
        ScreensTest::TearDown();
    }
    static StarUI& panel() { return *dynamic_cast<StarUI*>(ui().starUI.get()); }
    static StarManager& mgr() { return StarManager::inst(); }
    // A new launch: the manager made again from what is stored.
    static void relaunch(bool hasShare, float rate = 1.f) {
        mgr().Dispose();
        mgr().Init(hasShare, &panel(), rate);
    }
    static std::string lit() {
        std::string s;
        for (const auto& st : panel().stars) s += st->high->node().activeSelf() ? '*' : '.';
        return s;
    }
    // Closes the panel by a button and lets it pop out.
    static void closeBy(const char* button) {
        frame(30);
        tap((std::string("ui/uis/screens/StarUI/panel/") + button).c_str());
        frameUntil([] { return !panel().IsShowing(); }, 200);
    }
};

TEST_F(RatePanel, ShownOnTheFirstAskOfALaunchAndNoLaterOne) {
    build();
    relaunch(true);
    mgr().ShowStarPanel();
    EXPECT_TRUE(panel().IsShowing());
    panel().Hide();
    for (int i = 0; i < 5; ++i) mgr().ShowStarPanel();
    EXPECT_FALSE(panel().IsShowing());
    // Not closed by the player: the next launch may show it again.
    relaunch(true);
    mgr().ShowStarPanel();
    EXPECT_TRUE(panel().IsShowing());
}

TEST_F(RatePanel, ClosedItStaysOffForGoodOnlyWhenRemembered) {
    build();
    for (bool hasShare : {true, false}) {
        Settings::get().setInt(StarManager::cacheKeyIsNoShowed, 0);
        relaunch(hasShare);
        mgr().ShowStarPanel();
        closeBy("btnClose");
        EXPECT_FALSE(panel().IsShowing());
        mgr().ShowStarPanel();
        EXPECT_FALSE(panel().IsShowing()) << hasShare;
        relaunch(hasShare);
        mgr().ShowStarPanel();
        EXPECT_EQ(panel().IsShowing(), !hasShare) << hasShare;
        panel().Hide();
    }
}

TEST_F(RatePanel, RateOpensTheStoreAndClosesForGood) {
    build();
    int opened = 0;
    StarUI::OpenStore = [&] { ++opened; };
    relaunch(true);
    mgr().ShowStarPanel();
    closeBy("btnRate");
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(Settings::get().getInt(StarManager::cacheKeyIsNoShowed, 0), 1);
    // ResetStar makes it eligible again at once.
    mgr().ResetStar();
    mgr().ShowStarPanel();
    EXPECT_TRUE(panel().IsShowing());
}

TEST_F(RatePanel, ATappedStarLightsItselfAndThoseBeforeIt) {
    build();
    relaunch(true);
    mgr().ShowStarPanel();
    frame(30);
    tap("ui/uis/screens/StarUI/panel/stars/star2");
    EXPECT_EQ(lit(), "***..");
    frame(30);
    tap("ui/uis/screens/StarUI/panel/stars/star0");
    EXPECT_EQ(lit(), "*....");
    EXPECT_TRUE(panel().IsShowing());  // tapping stars does nothing else
}

TEST_F(RatePanel, AChanceOfNoneNeverShowsIt) {
    build();
    relaunch(true, 0.f);
    for (int i = 0; i < 20; ++i) mgr().ShowStarPanel();
    EXPECT_FALSE(panel().IsShowing());
}

}  // namespace
