#include "game/ui/screens/OverUI.h"

#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Node.h"
#include "game/ads/AdsManager.h"
#include "game/ads/AdsWrap.h"
#include "game/anim/Laya.h"
#include "game/ball/Actor.h"
#include "game/frame/GameMgr.h"
#include "game/frame/GlomerEntry.h"
#include "game/net/LoginManager.h"
#include "game/progress/GiftWrap.h"
#include "game/progress/Ledger.h"
#include "game/progress/MoneyMananger.h"
#include "game/track/GameSceneMgr.h"
#include "game/ui/lang/LanguageManager.h"
#include "game/ui/screens/GameUI.h"
#include "game/ui/screens/UIManager.h"
#include "game/ui/screens/UITools.h"

GLOMER_REGISTER_COMPONENT(OverUI)

namespace {
GameMgr* gameMgr() {
    return GlomerEntry::gameMgr.get();
}
void setShown(const Ref<Node>& n, bool on) {
    if (Node* p = n.get()) p->setActive(on);
}
void setShown(const Ref<ZelClickComponent>& b, bool on) {
    if (ZelClickComponent* c = b.get()) c->node().setActive(on);
}
void onClick(const Ref<ZelClickComponent>& b, std::function<void()> fn) {
    if (ZelClickComponent* c = b.get()) c->OnClick = [fn = std::move(fn)](Node*) { fn(); };
}
void stopTween(ZelTweenBase* t) {
    if (t) t->Stop();
}
}  // namespace

void OverUI::describe(Fields& f) {
    BasePage::describe(f);
    f.field("cd", cd);
    f.field("over", over);
    f.field("gift", gift);
    f.field("cdClose", cdClose);
    f.field("cdBar", cdBar);
    f.field("btnReplay", btnReplay);
    f.field("btnClose", btnClose);
    f.field("btnRank", btnRank);
    f.field("btnHome", btnHome);
    f.field("btnGetGift", btnGetGift);
    f.field("btnThreeRate", btnThreeRate);
    f.field("btnGiveupGift", btnGiveupGift);
    f.field("tw", tw);
    f.field("txt", txt);
    f.field("txtCompleted", txtCompleted);
    f.field("txtMoney", txtMoney);
    f.field("twScore", twScore);
    f.field("twMoney", twMoney);
    f.field("twTop", twTop);
    f.field("twBottom", twBottom);
    f.field("twTopGift", twTopGift);
    f.field("twBottomGift", twBottomGift);
    f.field("twGift", twGift);
    f.field("topToPos", topToPos);
    f.field("bottomToPos", bottomToPos);
    f.field("topToPosGift", topToPosGift);
    f.field("bottomToPosGift", bottomToPosGift);
    f.field("giftComponent", giftComponent);
    f.field("addMoney", addMoney);
    f.field("effMoney", effMoney);
    f.field("win", win);
    f.field("lose", lose);
    f.field("giftBar", giftBar);
    f.field("giftTweenTime", giftTweenTime);
}

int32_t OverUI::CompletedPercent(int32_t scoreOwn, int32_t targetScore) {
    if (targetScore <= 0) return 0;
    const float r = std::min(static_cast<float>(scoreOwn) / static_cast<float>(targetScore), 0.99f);
    return r <= 0.f ? 0 : static_cast<int32_t>(r * 100.f);
}

void OverUI::DoAwake() {
    if (CutDown* c = cdClose.get()) c->OnTimeEnd = [this](CutDown*) { setShown(btnClose, true); };
    if (CutDownBarPlus* c = cdBar.get()) c->OnTimeEnd = [this](CutDown*) { ToOver(false); };
    onClick(btnReplay, [this] { onReplay(); });
    onClick(btnClose, [this] { ToOver(false); });
    onClick(btnRank, [] {
        UIManager* ui = UIManager::inst.get();
        if (BasePage* p = ui ? ui->rankUI.get() : nullptr) p->Show();
    });
    onClick(btnHome, [this] { toHome(); });
    onClick(btnThreeRate, [this] {
        if (!canClickOver || leaving_) return;
        UITools::LookAdsDo(4, [this] {
            if (leaving_) return;
            {
                Ledger::Op op("triple", 2LL * addMoney);
                MoneyMananger::inst().AddMoney(2LL * addMoney, 1, true);
            }
            coinsPaid_ += 2LL * addMoney;
            if (!paidResults_.empty()) paidResults_.back().coins += 2LL * addMoney;
            needShowInterToHome = false;
            toHome();
        });
    });
    onClick(btnGetGift, [this] {
        if (!canClickGift || leaving_) return;
        UITools::LookAdsDo(3, [this] {
            if (leaving_) return;
            needShowInterToHome = false;
            {
                const int32_t value = giftData ? giftData->value : 0;
                Ledger::Op op("gift", value, giftData ? giftData->itemId : 0);
                GiftWrap::GetOrGiveUp(true);
            }
            toHome();
        });
    });
    onClick(btnGiveupGift, [this] {
        if (leaving_) return;
        {
            Ledger::Op op("leave");
            GiftWrap::GetOrGiveUp(false);
        }
        toHome();
    });
    GiftWrap::OnProgressChange = [this](float p) {
        if (ZelProgressBar* b = giftBar.get()) b->TweenTo(p, giftTweenTime);
    };
    GiftWrap::OnProgressComplected = [this](const std::optional<GiftTableData>& g) {
        needShowGetGift = true;
        giftData = g;
    };
    if (ZelTweenScale* t = twGift.get()) t->OnEnd = [this](ZelTweenBase*) { tween2(); };
    if (ZelTweenPos* t = twTopGift.get()) t->OnEnd = [this](ZelTweenBase*) { canClickGift = true; };
}

void OverUI::onDestroy() {
    GiftWrap::OnProgressChange = nullptr;
    GiftWrap::OnProgressComplected = nullptr;
    Laya::timer().clearAll(this);
}

void OverUI::DoShow() {
    needShowInterToHome = true;
    canClickOver = canClickGift = needShowGetGift = false;
    resultShown_ = paid_ = leaving_ = false;
    addMoney = 0;
    Laya::timer().clearAll(this);
    if (ZelProgressBar* b = giftBar.get()) b->setValue(GiftWrap::currentProgress());
    setShown(btnHome, false);
    setShown(btnThreeRate, false);
    setShown(gift, false);
    for (ZelTweenBase* t :
         {static_cast<ZelTweenBase*>(twMoney.get()), static_cast<ZelTweenBase*>(twScore.get()),
          static_cast<ZelTweenBase*>(twTop.get()), static_cast<ZelTweenBase*>(twBottom.get()),
          static_cast<ZelTweenBase*>(twTopGift.get()),
          static_cast<ZelTweenBase*>(twBottomGift.get()), static_cast<ZelTweenBase*>(twGift.get())})
        stopTween(t);
    if (ZelTweenPos* t = twTop.get()) t->node().setLocalPosition(topToPos);
    if (ZelTweenPos* t = twBottom.get()) t->node().setLocalPosition(bottomToPos);
    if (ZelTweenPos* t = twTopGift.get()) t->node().setLocalPosition(topToPosGift);
    if (ZelTweenPos* t = twBottomGift.get()) t->node().setLocalPosition(bottomToPosGift);
    if (ZelTweenScale* t = twGift.get()) t->node().setLocalScale(glm::vec3(0.f));
    // The last close scaled the screen away.
    if (ZelTweenBase* t = tw.get()) {
        if (auto* s = t->node().getComponent<ZelTweenScale>()) s->Stop();
        t->node().setLocalScale(glm::vec3(1.f));
    }
    if (Text* t = txt.get()) t->setText(std::to_string(gameMgr() ? gameMgr()->score : 0));
    if (Text* t = txtMoney.get()) t->setText("0");
    if (ZelClickComponent* b = btnRank.get()) b->Enabled(LoginManager::inst().isLogin);
}

void OverUI::ShowAndSetData(bool isWin) {
    Show();
    if (isWin) {
        ToOver(true);
    } else if (AdsManager::inst().IsReadyVideo()) {
        showRevive();
    } else {
        ToOver(false);
    }
}

void OverUI::showRevive() {
    setShown(over, false);
    setShown(cd, true);
    const GameMgr* m = gameMgr();
    const int32_t pct = m ? CompletedPercent(m->scoreOwn, m->targetScore) : 0;
    if (Text* t = txtCompleted.get())
        t->setText(std::to_string(pct) + LanguageManager::inst().GetTxt("% COMPLETED"));
    if (CutDown* c = cdClose.get()) c->StartCutDown(REVIVE_CLOSE_DELAY, false);
    if (CutDownBarPlus* c = cdBar.get()) c->StartCutDown(REVIVE_TIME, false);
    setShown(btnClose, false);
}

void OverUI::stopRevive() {
    if (CutDown* c = cdClose.get()) c->Stop();
    if (CutDownBarPlus* c = cdBar.get()) c->Stop();
}

void OverUI::onReplay() {
    if (leaving_ || resultShown_) return;
    // The reward comes in the ad helper's update, at whatever frame the network raised it; the
    // revive waits for the entry's update, where a replay of the run makes it too.
    const bool playing = UITools::LookAdsDo(0, [self = Ref<OverUI>(this)] {
        GlomerEntry::InEntryUpdate([self] {
            if (OverUI* o = self.get()) o->Revive();
        });
    });
    if (!playing) return;
    // The time to decide stands still while the video plays, and runs on if it is skipped.
    stopRevive();
    AdsWrap::OnLoadAdSkip = [this](int32_t t) {
        if (t != 0) return;
        AdsWrap::OnLoadAdSkip = nullptr;
        if (resultShown_ || leaving_ || !IsShowing()) return;
        if (CutDown* c = cdClose.get(); c && c->curSecond > 0.f) c->Continue();
        if (CutDownBarPlus* c = cdBar.get(); c && c->curSecond > 0.f) c->Continue();
    };
}

void OverUI::Revive() {
    if (leaving_ || resultShown_) return;
    AdsWrap::OnLoadAdSkip = nullptr;
    leaving_ = true;
    stopRevive();
    if (GameSceneMgr::exists()) {
        if (auto* ball = dynamic_cast<Actor*>(GameSceneMgr::inst().actor.get())) ball->revive();
    }
    UITools::PlayTweenHide(tw.get(), this, POP_OUT_TIME);
    UIManager* ui = UIManager::inst.get();
    if (GameUI* g = ui ? ui->gameUI.get() : nullptr) {
        g->Show();
        g->ToGame(true, false);
    }
}

void OverUI::ToOver(bool isWin) {
    if (resultShown_ || leaving_) return;
    resultShown_ = true;
    isWin_ = isWin;
    stopRevive();
    setShown(win, isWin);
    setShown(lose, !isWin);
    setShown(effMoney, isWin);
    if (isWin) GiftWrap::AddGiftProgress();
    Laya::timer().frameOnce(1, this, [this] { tween(); });
}

void OverUI::tween() {
    setShown(over, true);
    setShown(cd, false);
    setShown(btnThreeRate, AdsManager::inst().IsReadyVideo());
    setShown(btnHome, false);
    Laya::timer().once(BUTTON_DELAY_MS, this, [this] { setShown(btnHome, true); });
    if (ZelTweenPos* t = twTop.get()) t->To(topToPos, glm::vec3(0.f), t->duration);
    if (ZelTweenPos* t = twBottom.get()) t->To(bottomToPos, glm::vec3(0.f), t->duration);
    if (ZelTweenScale* t = twGift.get()) {
        t->Scale(glm::vec3(0.f), glm::vec3(1.f), t->duration, t->OnEnd);
    } else {
        tween2();
    }
}

void OverUI::tween2() {
    const int32_t s = gameMgr() ? gameMgr()->score : 0;
    addMoney = s / 10;
    if (ZelTweenNumber* t = twMoney.get()) t->To(0.f, static_cast<float>(addMoney), t->duration);
    if (ZelTweenNumber* t = twScore.get()) {
        t->To(static_cast<float>(s), 0.f, t->duration, [this](ZelTweenBase*) { pay(); });
    } else {
        pay();
    }
}

void OverUI::pay() {
    if (paid_ || !resultShown_) return;
    paid_ = true;
    const int32_t score = gameMgr() ? gameMgr()->score : 0;
    addMoney = score / 10;
    Ledger::Op op("pay", addMoney);
    MoneyMananger::inst().AddMoney(addMoney, 1, true);
    ++paidCount_;
    coinsPaid_ += addMoney;
    paidResults_.push_back({isWin_, score, addMoney});
    canClickOver = true;
}

void OverUI::toHome() {
    if (leaving_) return;
    if (needShowGetGift) {
        showGift();
    } else {
        _toHome();
    }
}

void OverUI::_toHome() {
    if (leaving_) return;
    leaving_ = true;
    // Coins still counting are paid now, once.
    pay();
    Laya::timer().clearAll(this);
    AdsWrap::OnLoadAdSkip = nullptr;
    UITools::PlayTweenHide(tw.get(), this, POP_OUT_TIME);
    if (GameMgr* m = gameMgr()) m->reset();
    UIManager* ui = UIManager::inst.get();
    if (GameUI* g = ui ? ui->gameUI.get() : nullptr) {
        g->Show();
        g->ToHome(needShowInterToHome);
    }
}

void OverUI::showGift() {
    needShowGetGift = false;
    if (!giftData) {
        // Nothing left to offer: the full bar is settled as if left.
        {
            Ledger::Op op("leave");
            GiftWrap::GetOrGiveUp(false);
        }
        _toHome();
        return;
    }
    if (GiftUIComponent* g = giftComponent.get()) g->SetData(*giftData);
    setShown(gift, true);
    setShown(btnGiveupGift, false);
    Laya::timer().once(BUTTON_DELAY_MS, this, [this] { setShown(btnGiveupGift, true); });
    setShown(over, false);
    setShown(cd, false);
    canClickGift = false;
    if (ZelTweenPos* t = twTopGift.get())
        t->To(topToPosGift, glm::vec3(0.f), t->duration, t->OnEnd);
    else
        canClickGift = true;
    if (ZelTweenPos* t = twBottomGift.get()) t->To(bottomToPosGift, glm::vec3(0.f), t->duration);
}
