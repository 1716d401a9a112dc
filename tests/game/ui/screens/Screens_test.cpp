// The screens on the game's own layouts: pop animations and the input they
// block, the top-bar adapter, the in-game screen's drag rule and score ring,
// the result screen's coins, revive and gift panels, the message box and tip,
// the back key and the loading screen.
#include <gtest/gtest.h>

#include "engine/platform/Platform.h"
#include "game/anim/ZelTweenScale.h"
#include "game/progress/GiftPool.h"
#include "game/ui/screens/UIPosAdapter.h"
#include "game/ui/screens/UITools.h"
#include "tests/game/ui/screens/ScreensFixture.h"

namespace {

// A null tween is a legal argument with different outcomes. The pop-in drops its end callback and
// puts up no blocker, while the pop-out still hides the page within the call, so a screen without
// an animation can be closed.
TEST_F(ScreensTest, WithoutATweenAPopInDoesNothingAndAPopOutHidesAtOnce) {
    build();
    bool called = false;
    UITools::PlayTweenShow(
        nullptr, [&] { called = true; }, 0.3f);
    // A pop of 0.3 s takes 18 frames at 60 a second, so 40 frames would be enough for a late
    // callback to show itself.
    frame(40);
    EXPECT_FALSE(called);
    EXPECT_FALSE(ui().IsBlocked());
    over().Show();
    UITools::PlayTweenHide(nullptr, &over(), 0.3f);
    EXPECT_FALSE(over().IsShowing());
}

// The settings are opened through a real tap and left to settle for 30 frames. The second pop-in
// is then started by hand on a panel that is already open, which makes its blocker the one thing
// between the tap and the close button.
TEST_F(ScreensTest, APopInSwallowsTouchesUntilItEnds) {
    build();
    game().Show();
    game().ToHome(false);
    tap("ui/uis/screens/GameUI/home/topBar/btnSetting");
    frame(30);
    ASSERT_TRUE(game().IsSettingOpen());
    bool ended = false;
    auto* panel =
        Scene::get().find(std::string(kGame) + "/setting/panel")->getComponent<ZelTweenScale>();
    UITools::PlayTweenShow(
        panel, [&] { ended = true; }, 0.3f);
    // The block starts inside PlayTweenShow itself, with no frame in between, so a tap in the same
    // frame is swallowed too.
    EXPECT_TRUE(ui().IsBlocked());
    tap("ui/uis/screens/GameUI/setting/panel/btnSettingClose");
    frame(30);
    EXPECT_TRUE(game().IsSettingOpen()) << "the blocker took the tap";
    EXPECT_TRUE(ended);
    EXPECT_FALSE(ui().IsBlocked());
    tap("ui/uis/screens/GameUI/setting/panel/btnSettingClose");
    frame(30);
    EXPECT_FALSE(game().IsSettingOpen());
}

// Blocked input has to come back on every way out of a pop, not just on its normal end. Two broken
// endings are played here on the same tween: one stopped from outside, one whose page goes away
// under it.
TEST_F(ScreensTest, AStoppedOrHiddenPopNeverLeavesTheScreensDead) {
    build();
    over().Show();
    ZelTweenBase* tw = over().tw.get();
    // The tween is stopped half way: its end never comes, the lease runs out.
    UITools::PlayTweenShow(tw, nullptr, 0.3f);
    // Five of the 18 frames leave the tween clearly unfinished when it is stopped.
    frame(5);
    tw->node().getComponent<ZelTweenScale>()->Stop();
    // The full 18 frames of the pop plus the margin are waited after the stop, so the lease is
    // over wherever in the pop it was cut off.
    frame(18 + UIManager::kBlockMarginFrames);
    EXPECT_FALSE(ui().IsBlocked());
    // The page is hidden while its pop runs: input comes back with the next frame.
    UITools::PlayTweenHide(tw, nullptr, 0.3f);
    EXPECT_TRUE(ui().IsBlocked());
    over().Hide();
    frame();
    EXPECT_FALSE(ui().IsBlocked());
}

// The cases put the limit at a long side of twice the short one: 2160 / 1080 = 2 counts as tall,
// 2159 / 1080 falls just short. Orientation makes no difference, as 2160 x 1080 shows, and a
// screen of 0 x 0 is not tall.
TEST(UIPosAdapter, ScreensOf20By9AndLongerAreTall) {
    struct Case {
        float w, h;
        bool tall;
    } cases[] = {{1080, 1920, false}, {1080, 2160, true},  {1080, 2340, true}, {1920, 1080, false},
                 {2160, 1080, true},  {1080, 2159, false}, {0, 0, false}};
    for (const Case& c : cases)
        EXPECT_EQ(UIPosAdapter::IsTallScreen(c.w, c.h), c.tall) << c.w << " x " << c.h;
}

// Both screens go through the same adapter, tall one first: 1080 / 540 = 2 lowers the top edge by
// 80, 960 / 540 = 1.78 must bring it back to 0. An adapter that only ever added its offset would
// fail the second half.
TEST_F(ScreensTest, TheTopBarMovesDownOnATallScreenOnly) {
    build();
    game().Show();
    game().ToHome(false);
    auto* rect =
        Scene::get().find(std::string(kGame) + "/home/topBar")->getComponent<RectTransform>();
    auto* adapter = rect->node().getComponent<UIPosAdapter>();
    UiSystem::get().setScreen({540.f, 1080.f}, {540.f, 1080.f});
    adapter->Adapter();
    EXPECT_EQ(rect->offsetMax().y, -80.f);
    UiSystem::get().setScreen({540.f, 960.f}, {540.f, 960.f});
    adapter->Adapter();
    EXPECT_EQ(rect->offsetMax().y, 0.f);
}

// One finger goes down on the home page and never lifts before play has begun. The same gesture
// must therefore leave home, pass over the guide and go on steering, with the change to play
// announced once.
TEST_F(ScreensTest, ADragOnHomeStartsPlayAndSteersInOneGesture) {
    build();
    game().Show();
    game().ToHome(false);
    mgr().isPlay = false;
    int moves = 0, toGame = 0;
    // The two listeners share an owner and differ in the number, 1 or 2. The same objects are
    // handed to RemoveEvent at the end, so they are kept in named variables.
    const EventBroader::Listener onMove(this, 1, [&](const std::any&) { ++moves; });
    const EventBroader::Listener onToGame(this, 2, [&](const std::any&) { ++toGame; });
    EventBroader::inst().AddEvent(GameInput::ON_X_CHANGE, onMove);
    EventBroader::inst().AddEvent(GameMgr::OnToGame, onToGame);
    pointer(Input::PointerPhase::Down, {270.f, 700.f});
    // Nine moves of 10 units are sent. The first ones may be used up in starting play, which is
    // why the test asks for more than two steering events and not for nine.
    for (float x = 280.f; x <= 360.f; x += 10.f) pointer(Input::PointerPhase::Move, {x, 700.f});
    pointer(Input::PointerPhase::Up, {360.f, 700.f});
    EXPECT_EQ(toGame, 1);
    EXPECT_TRUE(mgr().isPlay);
    EXPECT_FALSE(game().IsInHome());
    EXPECT_TRUE(shown("ui/uis/screens/GameUI/game"));
    EXPECT_FALSE(shown("ui/uis/screens/GameUI/guide"));
    EXPECT_GT(moves, 2);
    EXPECT_EQ(game().score->str(), "0");
    // The listeners write to counters on this test's stack, so they must be gone before it
    // returns. The checks above are all EXPECTs, which do not leave the function, so this point is
    // reached even when one fails.
    EventBroader::inst().RemoveEvent(GameInput::ON_X_CHANGE, onMove);
    EventBroader::inst().RemoveEvent(GameMgr::OnToGame, onToGame);
}

// A revive does not drop the player straight back into play: the run stands in the guide until a
// new drag starts it. The 340 points set before the loss must survive the video, the guide and
// that drag.
TEST_F(ScreensTest, AfterAReviveTheRunWaitsInTheGuideAndResumesWithTheScoreKept) {
    build();
    mgr().score = 340;
    mgr().isPlay = false;
    over().ShowAndSetData(false);
    EXPECT_TRUE(shown("ui/uis/screens/OverUI/content/cd"));
    // The revive panel needs these frames to pop in, as a tap during the pop would be swallowed by
    // the blocker.
    frame(20);
    tap("ui/uis/screens/OverUI/content/cd/card/btnReplay");
    watchVideo();
    frame(40);
    EXPECT_FALSE(over().IsShowing());
    EXPECT_TRUE(game().IsInGuide());
    EXPECT_FALSE(mgr().isPlay);
    pointer(Input::PointerPhase::Down, {270.f, 700.f});
    for (float x = 280.f; x <= 330.f; x += 10.f) pointer(Input::PointerPhase::Move, {x, 700.f});
    EXPECT_TRUE(mgr().isPlay);
    EXPECT_FALSE(game().IsInGuide());
    game().freshScore(0.2f);
    EXPECT_EQ(game().score->str(), "340");
}

// The countdown has to freeze from the tap on, through the video, and then go on from where it
// stood. A skipped video gives no revive, so when the remaining time is used up the result panel
// follows.
TEST_F(ScreensTest, TheReviveTimeStandsStillWhileTheVideoPlaysAndRunsOnWhenSkipped) {
    build();
    over().ShowAndSetData(false);
    frame(60);
    tap("ui/uis/screens/OverUI/content/cd/card/btnReplay");
    const float left = over().cdBar->curSecond;
    frame(20);
    // The comparison is exact on purpose: a frozen countdown has not lost even one frame's worth
    // of time.
    EXPECT_EQ(over().cdBar->curSecond, left);
    skipVideo();
    // The countdown may start again some frames after the skip. Waiting for it means that the 60
    // frames below measure one running second, and the tolerance of 0.02 allows about one frame of
    // 1/60 s.
    frameUntil([] { return !over().cdBar->IsStop(); }, 60);
    frame(60);
    EXPECT_NEAR(over().cdBar->curSecond, left - 1.f, 0.02f);
    frameUntil([] { return shown("ui/uis/screens/OverUI/content/over"); }, 600);
    EXPECT_TRUE(shown("ui/uis/screens/OverUI/content/over")) << "the time ran out: declined";
}

TEST_F(ScreensTest, InEndlessModeTheRingStaysEmptyWhileTheScoreCounts) {
    build();
    game().Show();
    game().ToGame(false, true);
    mgr().score = 120;
    // The type of the payload decides what the event does. An int32_t of 120 leaves the ring at 0,
    // while the float 0.5 further down goes to the ring as its value, so the cast must stay.
    EventBroader::inst().BroadEvent(GameMgr::OnScoreChange, int32_t(120));
    EXPECT_EQ(game().slider->value(), 0.f);
    EXPECT_EQ(game().score->str(), "120");
    EventBroader::inst().BroadEvent(GameMgr::OnScoreChange, 0.5f);
    EXPECT_EQ(game().slider->value(), 0.5f);
}

TEST_F(ScreensTest, BelowTheInterstitialLevelTheWayHomeAsksForARatingInstead) {
    build();
    game().Show();
    mgr().user.lvl = 2;
    int rates = 0;
    GameUI::ShowStarPanel = [&] { ++rates; };
    const int64_t shows = network().counts().shows;
    // Forty returns home with exactly forty requests show that the outcome at level 2 is not left
    // to chance.
    for (int i = 0; i < 40; ++i) game().ToHome(true);
    EXPECT_EQ(rates, 40);
    EXPECT_EQ(network().counts().shows, shows);
    EXPECT_EQ(game().l1->str(), "2");
    EXPECT_EQ(game().l2->str(), "3");
}

// The percentage is cut, not rounded, and kept within 0 to 99: 599 of 600 is 99.8 and gives 99,
// and 2400 of 1000 would be 240 and also gives 99. A target of zero or less gives 0 without a
// division, and so does a negative score.
TEST(OverUI, CompletionNeverShows100AndIsZeroWithoutATarget) {
    struct Case {
        int32_t own, target, pct;
    } cases[] = {{730, 1000, 73}, {1000, 1000, 99}, {2400, 1000, 99}, {599, 600, 99},
                 {0, 600, 0},     {50, 0, 0},       {50, -10, 0},     {-5, 100, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(OverUI::CompletedPercent(c.own, c.target), c.pct) << c.own << " of " << c.target;
}

// Coins are a tenth of the score with the remainder dropped: 1234 pays 123. The triple then adds
// twice that, 246, for 369 in all, and the way home that follows brings neither an interstitial
// nor a rating request.
TEST_F(ScreensTest, AScoreOf1234Pays123AndTheTripleAdds246WithoutAnInterstitial) {
    build();
    mgr().score = 1234;
    const int64_t before = coins();
    int rates = 0;
    GameUI::ShowStarPanel = [&] { ++rates; };
    over().ShowAndSetData(true);
    frameUntil([] { return over().paid(); }, 400);
    EXPECT_EQ(coins(), before + 123);
    EXPECT_EQ(over().txtMoney->str(), "+123");
    EXPECT_EQ(over().txt->str(), "0");
    const int64_t shows = network().counts().shows;
    tap("ui/uis/screens/OverUI/content/over/bottom/bar/btnThreeRate");
    watchVideo();
    // No frame is run after the video, so the extra coins must be credited by the reward itself
    // and not by a later animation.
    EXPECT_EQ(coins(), before + 369);
    EXPECT_EQ(network().counts().shows, shows + 1);  // the video, and no interstitial after it
    EXPECT_EQ(rates, 0);
    frame(40);
    EXPECT_FALSE(over().IsShowing());
    EXPECT_TRUE(game().IsInHome());
}

// The revive is paid for with a video, so without one ready a loss goes straight to the result
// panel.
TEST_F(ScreensTest, ALossWithoutAReadyVideoSkipsTheRevivePanel) {
    build(false);
    over().ShowAndSetData(false);
    frame(2);
    EXPECT_FALSE(shown("ui/uis/screens/OverUI/content/cd"));
    EXPECT_TRUE(shown("ui/uis/screens/OverUI/content/over"));
    EXPECT_TRUE(shown("ui/uis/screens/OverUI/content/over/top/bar/lose"));
}

// A score of 500 is worth 50 coins. Leaving early has to pay them on the tap, and the count that
// was cut short must not pay them again.
TEST_F(ScreensTest, LeavingBeforeTheCountEndsPaysTheCoinsOnce) {
    build();
    mgr().score = 500;
    over().twScore->duration = 6.f;  // a count longer than the wait for the home button
    const int64_t before = coins();
    over().ShowAndSetData(true);
    frameUntil([] { return shown("ui/uis/screens/OverUI/content/over/bottom/bar/btnHome"); }, 400);
    EXPECT_FALSE(over().paid());
    tap("ui/uis/screens/OverUI/content/over/bottom/bar/btnHome");
    EXPECT_EQ(coins(), before + 50);
    // 400 frames are about 6.7 s, longer than the 6 s count, so a second payment at its natural
    // end would show up here.
    frame(400);
    EXPECT_EQ(coins(), before + 50);
}

// Wins until the gift completes (ten steps of 0.1), leaving the screen each time.
void winUntilGift() {
    // Nine steps bring the progress to 0.9. The tenth is left to the win the calling test shows,
    // so that the gift completes on that screen.
    for (int i = 0; i < 9; ++i) GiftWrap::AddGiftProgress();
}

// With a completed gift the home button leads to the gift panel first. Giving the gift up there
// goes home but does not move the pool on, so the same gift is offered again.
TEST_F(ScreensTest, TheTakeButtonWaitsForTheGiftPanelAndALeftGiftStaysCurrent) {
    build();
    winUntilGift();
    const int32_t gift = GiftPool::inst().GetCurrentGift();
    mgr().score = 100;
    over().ShowAndSetData(true);
    EXPECT_TRUE(over().needShowGetGift);
    frameUntil([] { return shown("ui/uis/screens/OverUI/content/over/bottom/bar/btnHome"); }, 400);
    tap("ui/uis/screens/OverUI/content/over/bottom/bar/btnHome");
    EXPECT_TRUE(shown("ui/uis/screens/OverUI/content/gift"));
    // The count is read before the early press, so a video started by it would be noticed.
    const int64_t shows = network().counts().shows;
    frame(2);
    tap("ui/uis/screens/OverUI/content/gift/bottom/bar/btnGetGift");
    EXPECT_EQ(network().counts().shows, shows) << "pressed before the panel settled";
    // The panel becomes pressable and the give-up button appears at separate moments, so both are
    // waited for.
    frameUntil([] { return over().canClickGift; }, 200);
    frameUntil([] { return shown("ui/uis/screens/OverUI/content/gift/bottom/bar/btnGiveupGift"); },
               200);
    tap("ui/uis/screens/OverUI/content/gift/bottom/bar/btnGiveupGift");
    EXPECT_EQ(GiftPool::inst().GetCurrentGift(), gift);
    frame(40);
    EXPECT_TRUE(game().IsInHome());
}

TEST_F(ScreensTest, TheTripleButtonWaitsForTheCoins) {
    build();
    mgr().score = 1000;
    over().ShowAndSetData(false);
    tap("ui/uis/screens/OverUI/content/cd/card/btnClose");  // hidden for 2 s: nothing
    EXPECT_TRUE(shown("ui/uis/screens/OverUI/content/cd"));
    // 130 frames are a little over the 2 s for which the close button stays hidden.
    frame(130);
    tap("ui/uis/screens/OverUI/content/cd/card/btnClose");
    // Three frames open the result panel but are far too few for the coins to be counted, so the
    // button is pressed while canClickOver is still false.
    frame(3);
    const int64_t shows = network().counts().shows;
    tap("ui/uis/screens/OverUI/content/over/bottom/bar/btnThreeRate");
    EXPECT_FALSE(over().canClickOver);
    EXPECT_EQ(network().counts().shows, shows);
}

// The second Show takes over the box, and the callback of the first is dropped without an answer.
// After one button has answered, the other must stay dead during the pop-out, or the caller would
// hear both no and yes.
TEST_F(ScreensTest, TheMessageBoxAnswersOncePerShowingAndOnlyTheLastCallback) {
    build();
    MessageBox* box = MessageBox::inst();
    ASSERT_TRUE(box);
    std::vector<std::string> answers;
    box->Show(std::string("Q1"), [&](bool y) { answers.push_back(y ? "first yes" : "first no"); });
    box->Show(std::string("Q2"), [&](bool y) { answers.push_back(y ? "yes" : "no"); });
    // Show was given no button texts, so both labels fall back to the defaults in the current
    // language.
    EXPECT_EQ(box->btnYesTxt->str(), LanguageManager::inst().GetTxt(MessageBox::DEFAULT_YES));
    EXPECT_EQ(box->btnCloseTxt->str(), LanguageManager::inst().GetTxt(MessageBox::DEFAULT_CANCEL));
    frame(30);
    tap("ui/msg/MessageBox/panel/btnClose");
    tap("ui/msg/MessageBox/panel/btnYes");  // while it pops out
    frame(30);
    EXPECT_EQ(answers, std::vector<std::string>{"no"});
    EXPECT_FALSE(box->IsShowing());
}

TEST_F(ScreensTest, ATipRunsOnlyItsOwnCallbackOnceWhenItFadesOutByItself) {
    build();
    MessageTip* tip = MessageTip::inst();
    ASSERT_TRUE(tip);
    int first = 0, second = 0, third = 0;
    tip->Show("one", std::nullopt, [&] { ++first; });
    // Showing a new tip replaces the running one, and the callback of the first is discarded, not
    // carried over to the second.
    tip->Show("two");
    frame(50);
    EXPECT_TRUE(tip->IsShowing()) << "shown for a second";
    EXPECT_EQ(tip->tip->str(), "two");
    frame(60);
    EXPECT_FALSE(tip->IsShowing());
    EXPECT_EQ(first, 0);
    tip->Show("three", std::nullopt, [&] { ++second; });
    frame(120);
    EXPECT_EQ(second, 1);
    tip->Show("four", std::nullopt, [&] { ++third; });
    // Hiding by hand counts as an interruption: the callback belongs to the tip's own fade-out and
    // must stay silent here.
    tip->toHide();
    frame(120);
    EXPECT_EQ(third, 0);
}

TEST_F(ScreensTest, OneBackKeyPressIsHandledByTheTopmostScreenOnly) {
    build();
    game().Show();
    game().ToHome(false);
    tap("ui/uis/screens/GameUI/home/topBar/btnSetting");
    frame(30);
    ui().OnBackKey();  // closes the settings, asks nothing
    // The settings need these frames to pop out before the next press, which is then meant for the
    // home page.
    frame(30);
    EXPECT_FALSE(game().IsSettingOpen());
    EXPECT_FALSE(MessageBox::IsShowingNow());
    ui().OnBackKey();  // home: the quit question
    EXPECT_TRUE(MessageBox::IsShowingNow());
    frame(30);
    ui().OnBackKey();  // the question closes; the game stays
    frame(30);
    EXPECT_FALSE(MessageBox::IsShowingNow());
    EXPECT_FALSE(Platform::quitRequested());
    EXPECT_TRUE(game().IsInHome());
    // In play the back key does nothing.
    game().ToGame(false, true);
    ui().OnBackKey();
    EXPECT_FALSE(MessageBox::IsShowingNow());
}

// The bar has two halves, the login's answer and the loaded screens, and a failed login counts as
// an answer. If the second failure counted again, the target would be 1 instead of 0.5 before
// anything was loaded.
TEST_F(ScreensTest, TheLoadingScreenEndsOnlyWithTheScreensAndTheLoginsAnswer) {
    build(true, false);
    LoadingUI* loading = ui().loadingUI.get();
    Node* loaded = nullptr;
    // Two failures before the template: the login counts once.
    loading->ShowAndLoad("ui/uis", [&](Node* n) {
        loaded = n;
        ui().SetUiParent(n);
    });
    loading->OnServerError();
    loading->OnServerError();
    EXPECT_EQ(loading->targetPro, 0.5f);
    // Three frames are 0.05 s, still inside the 0.1 s delay; the ten after them bring it to about
    // 0.22 s.
    frame(3);
    EXPECT_FALSE(loaded);  // 0.1 s after the screen shows
    frame(10);
    EXPECT_TRUE(loaded);
    EXPECT_TRUE(loading->IsShowing()) << "the bar is still gliding";
    frameUntil([&] { return !loading->IsShowing(); }, 60);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loading->targetPro, 1.f);
    EXPECT_FALSE(loading->IsShowing());
    EXPECT_TRUE(game().IsInHome());
}

// A failed load must not reach the callback, which would otherwise be handed a tree that does not
// exist. The loading screen stays up and offers the retry button even though the login has been
// answered.
TEST_F(ScreensTest, AScreensTemplateThatCannotLoadLeavesALoadingScreenWithARetry) {
    build(true, false);
    LoadingUI* loading = ui().loadingUI.get();
    int calls = 0;
    loading->ShowAndLoad("ui/no_such_screens", [&](Node*) { ++calls; });
    loading->OnServerError();
    frame(60);
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(loading->IsShowing());
    EXPECT_TRUE(shown("ui/LoadingUI/btnRetry"));
    EXPECT_GE(Log::errorCount(), 1);
    // The error was provoked on purpose, so it is taken out of the log before anything else counts
    // it.
    Log::clearErrors();
}

}  // namespace
