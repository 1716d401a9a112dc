#pragma once
// The result screen, shown whenever a run ends. After a death with a video
// ready it offers a revive; then it counts the score down into coins (score
// / 10, paid once, also when the player leaves before the count ends),
// offers to triple them for a video, moves the gift bar after a win and,
// when a gift is complete, offers it on the gift panel. Then home.
#include <cstdint>
#include <glm/vec3.hpp>
#include <optional>
#include <vector>

#include "engine/scene/Ref.h"
#include "engine/ui/Text.h"
#include "game/anim/ZelTweenBase.h"
#include "game/anim/ZelTweenNumber.h"
#include "game/anim/ZelTweenPos.h"
#include "game/anim/ZelTweenScale.h"
#include "game/progress/GiftTableData.h"
#include "game/ui/screens/BasePage.h"
#include "game/ui/screens/GiftUIComponent.h"
#include "game/ui/widgets/CutDown.h"
#include "game/ui/widgets/CutDownBarPlus.h"
#include "game/ui/widgets/ZelClickComponent.h"
#include "game/ui/widgets/ZelProgressBar.h"

class OverUI : public BasePage {
    GLOMER_COMPONENT(OverUI)
public:
    static constexpr float REVIVE_CLOSE_DELAY = 2.f;  // seconds before "no thanks" shows
    static constexpr float REVIVE_TIME = 9.f;
    static constexpr int32_t BUTTON_DELAY_MS = 2000;
    static constexpr float POP_OUT_TIME = 0.3f;

    Ref<Node> cd, over, gift;
    Ref<CutDown> cdClose;
    Ref<CutDownBarPlus> cdBar;
    Ref<ZelClickComponent> btnReplay, btnClose, btnRank, btnHome, btnGetGift, btnThreeRate,
        btnGiveupGift;
    Ref<ZelTweenBase> tw;
    Ref<Text> txt, txtCompleted, txtMoney;
    Ref<ZelTweenNumber> twScore, twMoney;
    Ref<ZelTweenPos> twTop, twBottom, twTopGift, twBottomGift;
    Ref<ZelTweenScale> twGift;
    glm::vec3 topToPos{0.f, 522.f, 0.f};
    glm::vec3 bottomToPos{0.f, -1364.f, 0.f};
    glm::vec3 topToPosGift{0.f, 933.f, 0.f};
    glm::vec3 bottomToPosGift{0.f, -813.f, 0.f};
    Ref<GiftUIComponent> giftComponent;
    int32_t addMoney = 0;
    Ref<Node> effMoney, win, lose;
    Ref<ZelProgressBar> giftBar;
    float giftTweenTime = 0.5f;
    bool needShowGetGift = false;
    bool canClickOver = false;
    bool canClickGift = false;
    std::optional<GiftTableData> giftData;
    bool needShowInterToHome = true;

    // Level completion shown on the revive panel, in whole percent: 0 .. 99.
    static int32_t CompletedPercent(int32_t scoreOwn, int32_t targetScore);

    void ShowAndSetData(bool isWin);
    // The revive video's reward: the ball lives again and waits in the guide
    // of the in-game screen, with the score kept.
    void Revive();
    // Whether the run's coins have been paid.
    bool paid() const { return paid_; }
    // Results paid and coins paid by this screen since start (the run report).
    int64_t paidCount() const { return paidCount_; }
    int64_t coinsPaid() const { return coinsPaid_; }
    // Each result paid: won or lost, the score counted and the coins it paid (a tripling
    // included).
    struct Paid {
        bool win = false;
        int32_t score = 0;
        int64_t coins = 0;
    };
    const std::vector<Paid>& paidResults() const { return paidResults_; }

    void describe(Fields& f) override;
    void onDestroy() override;
    bool DoBackKey() override { return true; }  // the result is answered by its buttons

protected:
    void DoAwake() override;
    void DoShow() override;

private:
    void showRevive();
    void onReplay();
    void stopRevive();
    void ToOver(bool isWin);
    void tween();
    void tween2();
    void pay();
    void toHome();
    void _toHome();
    void showGift();
    bool resultShown_ = false;
    bool paid_ = false;
    bool leaving_ = false;
    int64_t paidCount_ = 0;
    int64_t coinsPaid_ = 0;
    bool isWin_ = false;
    std::vector<Paid> paidResults_;
};
