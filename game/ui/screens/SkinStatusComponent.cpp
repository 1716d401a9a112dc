/*
 * Picks which of the nodes has, no, money and video describes the previewed skin, and runs the
 * purchase or video unlock behind its buttons. SetData stores the item and calls fresh, which
 * decides from ownership, grade, balance and video readiness. A skin obtained here is announced
 * with GET_ITEM, while a refused purchase redraws the panel.
 */
#include "game/ui/screens/SkinStatusComponent.h"

#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Node.h"
#include "game/ads/AdsManager.h"
#include "game/frame/EventBroader.h"
#include "game/progress/Ledger.h"
#include "game/progress/MoneyMananger.h"
#include "game/progress/SkinManager.h"
#include "game/ui/screens/SkinUI.h"
#include "game/ui/screens/UITools.h"

GLOMER_REGISTER_COMPONENT(SkinStatusComponent)

namespace {
void setShown(const Ref<Node>& n, bool on) {
    if (Node* p = n.get()) p->setActive(on);
}
}  // namespace

void SkinStatusComponent::describe(Fields& f) {
    f.field("has", has);
    f.field("no", no);
    f.field("money", money);
    f.field("video", video);
    f.field("txtMoney", txtMoney);
    f.field("buyBtn", buyBtn);
    f.field("btnMoney", btnMoney);
    f.field("videoBtn", videoBtn);
}

void SkinStatusComponent::awake() {
    if (ZelClickComponent* b = buyBtn.get()) {
        b->OnClick = [this](Node*) {
            if (!data || SkinManager::inst().IsUnlock(data->id)) return;
            // The price and the skin go together or not at all.
            Ledger::Op op("buy", data->money_value, data->id);
            if (SkinManager::inst().BuySkin(data->id)) {
                EventBroader::inst().BroadEvent(SkinUI::GET_ITEM, int32_t{data->id});
            } else {
                fresh();
            }
        };
    }
    if (ZelClickComponent* b = videoBtn.get()) {
        b->OnClick = [this](Node*) {
            if (!data) return;
            const int32_t id = data->id;
            // The id is copied because the panel may preview another skin by the time the reward
            // arrives; the callback touches nothing of this component.
            UITools::LookAdsDo(2, [id] {
                // Ownership is asked again at reward time, so a skin obtained meanwhile is not
                // unlocked twice.
                if (SkinManager::inst().IsUnlock(id)) return;
                Ledger::Op op("unlock", 0, id);
                if (SkinManager::inst().UnlockSkin(id))
                    EventBroader::inst().BroadEvent(SkinUI::GET_ITEM, int32_t{id});
            });
        };
    }
}

void SkinStatusComponent::SetData(const Item& item) {
    data = item;
    fresh();
}

void SkinStatusComponent::unlock() {
    if (!data) return;
    Ledger::Op op("unlock", 0, data->id);
    if (SkinManager::inst().UnlockSkin(data->id))
        EventBroader::inst().BroadEvent(SkinUI::GET_ITEM, int32_t{data->id});
}

// Grade 6 offers a ready video and otherwise shows no; other grades above 3 show no. Grades up to
// 3 show the price, except that a grade of 0 or less offers a ready video when the coins fall
// short: with price 300 and balance 200, grade 0 gives the video and grade 2 the price with
// btnMoney disabled.
void SkinStatusComponent::fresh() {
    // These are cleared first because the early returns below set just the nodes their own case
    // needs.
    setShown(no, false);
    setShown(money, false);
    setShown(video, false);
    if (!data) {
        setShown(has, false);
        return;
    }
    const Item& d = *data;
    const bool owned = SkinManager::inst().IsUnlock(d.id);
    setShown(has, owned);
    if (owned) return;
    const bool v = AdsManager::inst().IsReadyVideo();
    if (d.grade == 6) {
        setShown(no, !v);
        setShown(video, v);
        return;
    }
    if (d.grade > 3) {
        setShown(no, true);
        return;
    }
    const bool c = MoneyMananger::inst().IsEnoughMoney(d.money_value, d.money_type);
    setShown(money, c);
    if (Text* t = txtMoney.get()) t->setText(std::to_string(d.money_value));
    if (!c) {
        if (d.grade <= 0) {
            setShown(money, !v);
            setShown(video, v);
        } else {
            setShown(money, true);
            setShown(video, false);
        }
    }
    if (ZelClickComponent* b = btnMoney.get()) b->Enabled(c);
}
