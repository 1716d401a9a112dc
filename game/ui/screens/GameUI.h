#pragma once
// The screen the player sees most: the home view (level, modes, menu buttons,
// settings panel) and the in-play view (score and level progress). A drag on
// it starts the run from home, resumes it after a revive, and steers the ball.
// On return from a result it shows an interstitial or asks for a rating.
#include <any>
#include <functional>
#include <string>
#include <vector>

#include "engine/scene/Ref.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "game/anim/TweenGroupCtrl.h"
#include "game/ball/GameInput.h"
#include "game/ui/screens/BasePage.h"
#include "game/ui/screens/GameDragPress.h"
#include "game/ui/widgets/CircleAngleBar.h"
#include "game/ui/widgets/DragElement.h"
#include "game/ui/widgets/ZelClickComponent.h"

class GameUI : public BasePage {
    GLOMER_COMPONENT(GameUI)
public:
    // What the menu reaches outside this screen; each is set by the part that
    // provides it, and logged while missing.
    static inline std::function<void()> OpenStore;      // the game's page in the store
    static inline std::function<void()> ShareGame;      // the share dialog
    static inline std::function<void()> ShowStarPanel;  // the rate panel, when it may show

    Ref<Node> home, game, guide, setting, money;
    Ref<ZelClickComponent> btnEndless, btnLvl;  // optional
    Ref<ZelClickComponent> btnSkin, btnRank, btnShare, btnStar, btnMore;
    Ref<ZelClickComponent> btnStart;  // not wired: play starts by dragging
    Ref<ZelClickComponent> btnSetting, btnSettingClose;
    Ref<Dropdown> pop_LAN;
    Ref<Image> sp;  // the picture beside the language choice
    Ref<DragElement> dragger;
    GameInput input;
    Ref<Text> moneyTxt, l1, l2;
    Ref<CircleAngleBar> slider;
    Ref<Toggle> togSe, togShake;
    Ref<Text> score;
    Ref<TweenGroupCtrl> twgroup;
    Ref<Node> lvlOn, endlessOn;  // marks of the current mode on the mode buttons
    std::vector<std::string> lanTitle;

    GameUI();

    void RefreshMoney();
    void ToGame(bool showGuide, bool isReZero);
    void ToHome(bool isNeedShowInter);
    bool IsInHome() const;
    bool IsInGuide() const;
    void CheckAndShowBanner();
    bool IsSettingOpen() const;
    void hideSetting();
    // The score text and progress p (0..1) of the ring.
    void freshScore(float p);

    bool DoBackKey() override;

    void describe(Fields& f) override;
    void onDestroy() override;

protected:
    void DoAwake() override;
    void DoShow() override;

private:
    void wire(const Ref<ZelClickComponent>& btn, std::function<void()> fn);
    void showSetting();
    void openPage(const Ref<class BasePage>& page, const char* what);
    void refreshMode();
    void onScoreChange(const std::any& payload);
    void onDragStart(glm::vec2 p);
    void onDrag(glm::vec2 p, glm::vec2 move);
    void onDragEnd(glm::vec2 p);
    static glm::vec2 toCanvas(glm::vec2 screen);
    bool subscribed_ = false;
    Ref<GameDragPress> press_;
};
