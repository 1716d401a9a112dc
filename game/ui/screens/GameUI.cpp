/*
 * Runs the screen that holds home, game, guide and settings as nodes; which of them are active
 * tells what a drag or the back key means. DoAwake wires the controls and the drag surface, and
 * ToHome and ToGame switch between the two halves and take the score and the banner along. A drag
 * that begins at home or in the guide starts play, and its positions are scaled to canvas units
 * and fed to the input. Score changes arrive as an event and money changes through a callback,
 * both released in onDestroy.
 */
#include "game/ui/screens/GameUI.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/platform/Platform.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Node.h"
#include "engine/ui/UiSystem.h"
#include "game/ads/AdsManager.h"
#include "game/ads/PublishMgr.h"
#include "game/ball/Actor.h"
#include "game/device/ShakeManager.h"
#include "game/device/SoundManager.h"
#include "game/frame/EventBroader.h"
#include "game/frame/GameMgr.h"
#include "game/frame/GlomerEntry.h"
#include "game/net/LoginManager.h"
#include "game/progress/MoneyMananger.h"
#include "game/track/GameSceneMgr.h"
#include "game/ui/lang/LanguageManager.h"
#include "game/ui/screens/MessageBox.h"
#include "game/ui/screens/UIManager.h"

GLOMER_REGISTER_COMPONENT(GameUI)

namespace {
constexpr const char* kQuitTitleKey = "提示";
constexpr const char* kQuitKey = "是否要退出游戏?";
constexpr const char* kYesKey = "是";
constexpr const char* kNoKey = "否";

GameMgr* gameMgr() {
    return GlomerEntry::gameMgr.get();
}
}  // namespace

// The order must be that of LanguageType's values, because the list's index is cast to a language:
// "русский язык" is at index 5 and RUS is 5. A name moved or inserted here would select another
// language.
GameUI::GameUI()
    : lanTitle{"English", "中文",      "中文(繁體)", "日本語",   "한국어", "русский язык",
               "أرابيا",  "Nederland", "Pilipinas",  "Việt Nam", "हिन्दी"} {}

void GameUI::describe(Fields& f) {
    BasePage::describe(f);
    f.field("home", home);
    f.field("game", game);
    f.field("guide", guide);
    f.field("setting", setting);
    f.field("money", money);
    f.field("btnEndless", btnEndless);
    f.field("btnLvl", btnLvl);
    f.field("btnSkin", btnSkin);
    f.field("btnRank", btnRank);
    f.field("btnShare", btnShare);
    f.field("btnStar", btnStar);
    f.field("btnMore", btnMore);
    f.field("btnStart", btnStart);
    f.field("btnSetting", btnSetting);
    f.field("btnSettingClose", btnSettingClose);
    f.field("pop_LAN", pop_LAN);
    f.field("sp", sp);
    f.field("dragger", dragger);
    f.field("moneyTxt", moneyTxt);
    f.field("l1", l1);
    f.field("l2", l2);
    f.field("slider", slider);
    f.field("togSe", togSe);
    f.field("togShake", togShake);
    f.field("score", score);
    f.field("twgroup", twgroup);
    f.field("lvlOn", lvlOn);
    f.field("endlessOn", endlessOn);
}

// Adapts a function without arguments to the click callback, which passes the clicked node; a
// button that is not set is skipped.
void GameUI::wire(const Ref<ZelClickComponent>& btn, std::function<void()> fn) {
    if (ZelClickComponent* b = btn.get()) b->OnClick = [fn = std::move(fn)](Node*) { fn(); };
}

void GameUI::DoAwake() {
    wire(btnEndless, [this] {
        if (GameMgr* m = gameMgr()) m->ChangeModeType(GameMgr::ModeType::Endless);
        refreshMode();
    });
    wire(btnLvl, [this] {
        if (GameMgr* m = gameMgr()) m->ChangeModeType(GameMgr::ModeType::Lvl);
        refreshMode();
    });
    wire(btnStar, [] {
        if (OpenStore) {
            OpenStore();
        } else {
            Log::info("ui: the store page cannot be opened yet");
        }
    });
    // The manager is looked up at the click, so it need not exist yet when this screen awakes.
    // Without it openPage gets an empty reference and only logs.
    wire(btnRank,
         [this] { openPage(UIManager::inst ? UIManager::inst->rankUI : nullptr, "leaderboard"); });
    wire(btnShare, [] {
        if (ShareGame) {
            ShareGame();
        } else {
            Log::info("ui: sharing is not available yet");
        }
    });
    wire(btnMore,
         [this] { openPage(UIManager::inst ? UIManager::inst->moreUI : nullptr, "more games"); });
    wire(btnSetting, [this] { showSetting(); });
    wire(btnSettingClose, [this] { hideSetting(); });
    wire(btnSkin,
         [this] { openPage(UIManager::inst ? UIManager::inst->skinUI : nullptr, "skins"); });

    // The language list and the toggles get their values before their listeners.
    if (Dropdown* d = pop_LAN.get()) {
        d->options = lanTitle;
        // A change that reached the listener would go through languageType(), which stores it as
        // the player's own choice; showing the current language must not do that.
        d->setValueWithoutNotify(static_cast<int32_t>(LanguageManager::inst().languageType()));
        d->onValueChanged.add([](int32_t v) {
            if (LanguageTypes::IsValid(v))
                LanguageManager::inst().languageType(static_cast<LanguageType>(v));
        });
    }
    if (Toggle* t = togSe.get()) {
        t->setIsOnWithoutNotify(SoundManager::inst().IsOpenSe());
        t->onValueChanged.add([](bool on) { SoundManager::inst().IsOpenSe(on); });
    }
    if (Toggle* t = togShake.get()) {
        t->setIsOnWithoutNotify(ShakeManager::inst().IsOpenShake());
        t->onValueChanged.add([](bool on) { ShakeManager::inst().IsOpenShake(on); });
    }
    input = GameInput();
    if (DragElement* d = dragger.get()) {
        d->OnDragStartEvent = [this](glm::vec2 p) { onDragStart(p); };
        d->OnDragEvent = [this](glm::vec2 p, glm::vec2 m) { onDrag(p, m); };
        d->OnDragEndEvent = [this](glm::vec2 p) { onDragEnd(p); };
        // Sits on the drag surface's own node to receive its presses; onDragStart reads the
        // position from it.
        press_ = d->node().getOrAddComponent<GameDragPress>();
    }
    EventBroader::inst().AddEvent(GameMgr::OnScoreChange,
                                  EventBroader::Listener(this, &GameUI::onScoreChange));
    subscribed_ = true;
    // Assigning replaces any earlier callback. The arguments are ignored because RefreshMoney
    // reads the amount itself.
    MoneyMananger::inst().OnMoneyChange = [this](int32_t, int64_t) { RefreshMoney(); };
}

void GameUI::onDestroy() {
    // The singletons may be gone before this screen, hence exists() before inst(). The money
    // callback holds this screen's pointer, so it must not stay behind.
    if (subscribed_ && EventBroader::exists())
        EventBroader::inst().RemoveEvent(GameMgr::OnScoreChange,
                                         EventBroader::Listener(this, &GameUI::onScoreChange));
    if (MoneyMananger::exists()) MoneyMananger::inst().OnMoneyChange = nullptr;
}

void GameUI::DoShow() {
    RefreshMoney();
    if (Node* s = setting.get()) s->setActive(false);
}

void GameUI::RefreshMoney() {
    if (Text* t = moneyTxt.get()) t->setText(std::to_string(MoneyMananger::inst().GetMoney(1)));
}

void GameUI::refreshMode() {
    const GameMgr* m = gameMgr();
    // Without a GameMgr the level mark is the one shown.
    const bool lvl = !m || m->mode == GameMgr::ModeType::Lvl;
    if (Node* n = lvlOn.get()) n->setActive(lvl);
    if (Node* n = endlessOn.get()) n->setActive(!lvl);
}

// With the guide up the game is only displayed: the event, isPlay and the ball's start wait for a
// second call without it, which onDragStart makes. That call passes isReZero as false, so the
// score display is left alone.
void GameUI::ToGame(bool showGuide, bool isReZero) {
    if (Node* n = game.get()) n->setActive(true);
    if (Node* n = guide.get()) n->setActive(showGuide);
    if (Node* n = home.get()) n->setActive(false);
    if (!showGuide) {
        EventBroader::inst().BroadEvent(GameMgr::OnToGame);
        if (GameMgr* m = gameMgr()) m->isPlay = true;
        if (GameSceneMgr::exists()) {
            if (auto* ball = dynamic_cast<Actor*>(GameSceneMgr::inst().actor.get())) ball->play();
        }
    }
    if (isReZero) freshScore(0.f);
    AdsManager::inst().HideBanner();
    PublishMgr::inst().TrackEvent("start");
}

void GameUI::ToHome(bool isNeedShowInter) {
    if (Node* n = game.get()) n->setActive(false);
    if (Node* n = home.get()) n->setActive(true);
    // Made ready for the next game; IsInGuide stays false meanwhile, since it needs the game node
    // active too.
    if (Node* n = guide.get()) n->setActive(true);
    if (ZelClickComponent* b = btnRank.get()) b->Enabled(LoginManager::inst().isLogin);
    // The bar runs from this level to the next: level 4 shows 4 and 5, and without a GameMgr it
    // shows 1 and 2.
    const int32_t lvl = gameMgr() ? gameMgr()->user.lvl : 1;
    if (Text* t = l1.get()) t->setText(std::to_string(lvl));
    if (Text* t = l2.get()) t->setText(std::to_string(lvl + 1));
    freshScore(0.f);
    refreshMode();
    AdsManager::inst().ShowBanner();
    if (!isNeedShowInter) return;
    const GlomerEntry* e = GlomerEntry::inst;
    const int32_t showInterLvl = e ? e->showInterLvl : 3;
    const float interShowRate = e ? e->interShowRate : 0.3f;
    // With the fallback values, level 3 and a draw of 0.25 ask for the ad, while level 2 or a draw
    // of 0.5 goes on to the rate panel. One return home never asks for both.
    if (lvl >= showInterLvl && Random::value() <= interShowRate) {
        AdsManager::inst().ShowIntersAds();
    } else if (ShowStarPanel) {
        ShowStarPanel();
    } else {
        Log::info("ui: the rate panel is not available yet");
    }
}

bool GameUI::IsInHome() const {
    const Node* n = home.get();
    return n && n->activeSelf();
}

bool GameUI::IsInGuide() const {
    const Node* g = game.get();
    const Node* gd = guide.get();
    return g && g->activeSelf() && gd && gd->activeSelf();
}

void GameUI::CheckAndShowBanner() {
    if (IsInHome()) AdsManager::inst().ShowBanner();
}

bool GameUI::IsSettingOpen() const {
    const Node* s = setting.get();
    return s && s->activeSelf();
}

void GameUI::showSetting() {
    if (Node* s = setting.get()) s->setActive(true);
    if (TweenGroupCtrl* g = twgroup.get()) {
        // Drops the callback left by an earlier close, which would otherwise switch the panel off
        // when the opening animation ends.
        g->onTweensEnd = nullptr;
        g->play({}, false);
    }
    AdsManager::inst().HideBanner();
}

void GameUI::hideSetting() {
    if (TweenGroupCtrl* g = twgroup.get()) {
        Ref<Node> s = setting;
        // The node stays active until the closing animation ends, so IsSettingOpen is still true
        // until then. The callback holds its own reference to the node and does not depend on this
        // screen.
        g->onTweensEnd = [s](const std::any&) {
            if (Node* n = s.get()) n->setActive(false);
        };
        g->play({}, true);
    } else if (Node* s = setting.get()) {
        s->setActive(false);
    }
    // The banner was hidden on opening and returns only if home is showing.
    CheckAndShowBanner();
}

void GameUI::openPage(const Ref<BasePage>& page, const char* what) {
    if (BasePage* p = page.get()) {
        p->Show();
    } else {
        Log::info("ui: the {} screen is not available yet", what);
    }
}

// An open settings panel takes the press first. Outside home the press is left unused; at home it
// counts as used even when there is no message box to show.
bool GameUI::DoBackKey() {
    if (IsSettingOpen()) {
        hideSetting();
        return true;
    }
    if (!IsInHome()) return false;
    const GlomerEntry* e = GlomerEntry::inst;
    if (e && e->platform == BaseProjectEntry::AndroidPlatform::SamSung) {
        Platform::quit();
        return true;
    }
    if (MessageBox* box = MessageBox::inst()) {
        box->Show(
            std::string(kQuitTitleKey), std::string(kQuitKey),
            [](bool yes) {
                if (yes) Platform::quit();
            },
            std::string(kYesKey), std::string(kNoKey));
    }
    return true;
}

// Here p fills the bar only, with 1.2 cut to 1; the number shown comes from GameMgr.
void GameUI::freshScore(float p) {
    if (Text* t = score.get()) t->setText(std::to_string(gameMgr() ? gameMgr()->score : 0));
    if (CircleAngleBar* s = slider.get()) s->setValue(std::clamp(p, 0.f, 1.f));
}

void GameUI::onScoreChange(const std::any& payload) {
    // The pointer form gives null for a payload that is not a float, where the reference form
    // would throw; the bar then goes to 0.
    const float* p = std::any_cast<float>(&payload);
    freshScore(p ? *p : 0.f);
}

glm::vec2 GameUI::toCanvas(glm::vec2 screen) {
    const glm::vec2 w = UiSystem::get().windowSize();
    // The tighter side sets the scale: a 540 by 1200 window gives min(0.5, 0.625) = 0.5, so x =
    // 270 becomes 540. A window of size zero returns the position unscaled instead of dividing by
    // zero.
    const float s = std::min(w.x / 1080.f, w.y / 1920.f);
    return s > 0.f ? screen / s : screen;
}

void GameUI::onDragStart(glm::vec2 p) {
    // Play must be on before the onDrag below, which ignores moves until isPlay is set.
    if (IsInHome()) {
        ToGame(false, true);
    } else if (IsInGuide()) {
        ToGame(false, false);
    }
    // The ball follows the finger from where it pressed; the drag began a few units later.
    const GameDragPress* press = press_.get();
    const glm::vec2 from = toCanvas(press ? press->pressPosition : p);
    input.mouseDown(from.x, from.y);
    // Sends the distance already covered: at scale 1, a press at x = 100 and a drag starting at
    // 112 give a mouseDown at 100 and a mouseMove to 112.
    onDrag(p, p - (press ? press->pressPosition : p));
}

// The movement argument is unused, because the input is given positions.
void GameUI::onDrag(glm::vec2 p, glm::vec2) {
    const GameMgr* m = gameMgr();
    if (!m || !m->isPlay) return;
    const glm::vec2 c = toCanvas(p);
    input.mouseMove(c.x, c.y);
}

void GameUI::onDragEnd(glm::vec2) {
    const GameMgr* m = gameMgr();
    if (m && m->isPlay) input.mouseUp();
}
