// The skin screen on the game's layout: what it opens on, what a tile tap
// previews or selects, the status panel by grade, balance and video, the three
// ways of obtaining a skin, the free coins and the back key.
#include "game/ui/screens/SkinUI.h"

#include <gtest/gtest.h>

#include "game/progress/SkinManager.h"
#include "game/ui/screens/SkinUIItem.h"
#include "tests/game/ui/screens/ScreensFixture.h"

namespace {

constexpr const char* kState = "ui/uis/screens/SkinUI/body/preview/state";

class SkinScreen : public ScreensTest {
protected:
    void open(bool videoReady = true) {
        build(videoReady);
        // As a first launch leaves the player: the two default skins and 200 coins.
        ItemManager::inst().AddItem(10000, 1, true);
        ItemManager::inst().AddItem(11000, 1, true);
        MoneyMananger::inst().AddMoney(200, 1, true);
        SkinManager::inst().Init();
        skin().Show();
        frame(2);
    }
    static SkinUI& skin() { return *dynamic_cast<SkinUI*>(ui().skinUI.get()); }
    // The tile of item `id` in the grid on show.
    static SkinUIItem* tile(int32_t id) {
        ZelListView* grid =
            skin().tab->CurSelected == 1 ? skin().listEffs.get() : skin().list.get();
        for (int32_t i = 0; i < grid->count; ++i) {
            auto* t = grid->GetItem<SkinUIItem>(i);
            if (t && std::any_cast<Item>(t->data).id == id) return t;
        }
        return nullptr;
    }
    static void tapTile(int32_t id) {
        SkinUIItem* t = tile(id);
        ASSERT_TRUE(t) << id;
        t->OnClickItem(t);
        frame();
    }
    static bool framed(int32_t id) { return tile(id) && tile(id)->beSelected->activeSelf(); }
    // Which of the status panel's states show.
    static std::string status() {
        std::string s;
        for (const char* part : {"has", "no", "money", "video"})
            if (shown((std::string(kState) + "/" + part).c_str()))
                s += std::string(s.empty() ? "" : " ") + part;
        return s;
    }
    static bool buyEnabled() { return skin().state->btnMoney->Enabled(); }
};

TEST_F(SkinScreen, ItOpensOnTheLooksWithTheCurrentLookFramedAndPreviewed) {
    open();
    SkinManager::inst().SetCurSkin(SkinType::Eff, 0, true);
    EXPECT_EQ(skin().tab->CurSelected, 0);
    EXPECT_TRUE(skin().list->node().activeSelf());
    EXPECT_FALSE(skin().listEffs->node().activeSelf());
    EXPECT_EQ(skin().list->count, 13);  // the looks of the table, no coin row
    EXPECT_EQ(skin().previewedId(), 10000);
    EXPECT_TRUE(framed(10000));
    EXPECT_FALSE(framed(10001));
    EXPECT_EQ(status(), "has");
    // On the effects tab: the effects, the current one framed; then back to the looks on reopening.
    skin().tab->SetIndexSelected(1);
    frame();
    EXPECT_TRUE(skin().listEffs->node().activeSelf());
    EXPECT_EQ(skin().listEffs->count, 10);
    EXPECT_TRUE(framed(11000));
    skin().Hide();
    skin().Show();
    EXPECT_EQ(skin().tab->CurSelected, 0);
    EXPECT_TRUE(skin().list->node().activeSelf());
}

TEST_F(SkinScreen, ALockedLookIsPreviewedWithItsPriceAndTheSelectionStays) {
    open();
    // 10003: grade 1, 800 coins, 200 owned.
    tapTile(10003);
    EXPECT_EQ(skin().previewedId(), 10003);
    EXPECT_EQ(SkinManager::inst().GetCurSkinItemId(SkinType::None), 10000);
    EXPECT_TRUE(framed(10003));
    EXPECT_EQ(status(), "money");
    EXPECT_EQ(skin().state->txtMoney->str(), "800");
    EXPECT_FALSE(buyEnabled());
    tap((std::string(kState) + "/money/buyBtn").c_str());
    EXPECT_EQ(coins(), 200);
    EXPECT_FALSE(SkinManager::inst().IsUnlock(10003));
    // The balance grows: the buy button follows at once.
    MoneyMananger::inst().AddMoney(1000, 1, true);
    frame();
    EXPECT_TRUE(buyEnabled());
}

TEST_F(SkinScreen, TheStatusFollowsTheGradeTheBalanceAndTheVideo) {
    open();
    tapTile(10001);  // grade 0, 300 coins, a video ready: the video instead of the price
    EXPECT_EQ(status(), "video");
    tapTile(10009);  // grade 4: not to be had here
    EXPECT_EQ(status(), "no");
    tapTile(10011);  // grade 6 with a video: the video
    EXPECT_EQ(status(), "video");
}

TEST_F(SkinScreen, AGradeSixSkinWithoutAVideoCannotBeHad) {
    open(false);
    tapTile(10011);
    EXPECT_EQ(status(), "no");
    tapTile(10001);  // grade 0 without a video: its price, disabled
    EXPECT_EQ(status(), "money");
    EXPECT_FALSE(buyEnabled());
}

TEST_F(SkinScreen, BuyingSelectsAtOnceAndMovesTheFrameAndThePreview) {
    open();
    MoneyMananger::inst().AddMoney(1000, 1, true);
    tapTile(10003);
    ASSERT_EQ(status(), "money");
    tap((std::string(kState) + "/money/buyBtn").c_str());
    frame();
    EXPECT_EQ(coins(), 1200 - 800);
    EXPECT_TRUE(SkinManager::inst().IsUnlock(10003));
    EXPECT_EQ(SkinManager::inst().GetCurSkinItemId(SkinType::None), 10003);
    EXPECT_TRUE(framed(10003));
    EXPECT_FALSE(framed(10000));
    EXPECT_EQ(skin().previewedId(), 10003);
    EXPECT_EQ(status(), "has");
    EXPECT_FALSE(tile(10003)->unLockIcon->node().activeSelf());
    // An owned look is selected by a tap.
    tapTile(10000);
    EXPECT_EQ(SkinManager::inst().GetCurSkinItemId(SkinType::None), 10000);
    EXPECT_TRUE(framed(10000));
}

TEST_F(SkinScreen, AVideoUnlocksTheSkinAndAnotherPaysFiveHundredCoins) {
    open();
    tapTile(10001);
    ASSERT_EQ(status(), "video");
    tap((std::string(kState) + "/video").c_str());
    watchVideo();
    frame();
    EXPECT_TRUE(SkinManager::inst().IsUnlock(10001));
    EXPECT_EQ(SkinManager::inst().GetCurSkinItemId(SkinType::None), 10001);
    EXPECT_TRUE(framed(10001));
    frameUntil([] { return AdsManager::inst().IsReadyVideo(); });
    tap("ui/uis/screens/SkinUI/topBar/btnAddMoeny");
    watchVideo();
    frame();
    EXPECT_EQ(coins(), 200 + SkinUI::VIDEO_COINS);
}

TEST_F(SkinScreen, EffectElevenThousandPreviewsNoEffect) {
    open();
    Node* par = Scene::get().createNode("effPar", &skin().node());
    Scene::get().createNode("old", par);
    skin().effPar = par;
    skin().fresh(-1, 11000);
    frame();
    EXPECT_EQ(skin().previewedEffId(), 11000);
    EXPECT_TRUE(par->children().empty() || par->children().front()->isDestroying());
}

TEST_F(SkinScreen, TheBackKeyClosesTheSkinScreenAndAsksNothing) {
    open();
    game().Show();
    game().ToHome(false);
    skin().Show();
    ui().OnBackKey();
    EXPECT_FALSE(skin().IsShowing());
    EXPECT_FALSE(MessageBox::IsShowingNow());
    EXPECT_TRUE(game().IsInHome());
}

}  // namespace
