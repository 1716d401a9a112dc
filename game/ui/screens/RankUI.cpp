/*
 * Turns a leaderboard query into rows on the screen. DoShow sends through SendGetRank, and the
 * answer comes back by the GlomerEntry hooks set in DoAwake, to OnRankRet on success or
 * OnServerError on failure. waiting_ marks the query in flight and again_ one more wanted after
 * it; both are settled before the loading sign goes.
 */
#include "game/ui/screens/RankUI.h"

#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Node.h"
#include "game/ads/AdsManager.h"
#include "game/frame/GlomerEntry.h"
#include "game/net/RankMananger.h"
#include "game/ui/screens/GameUI.h"
#include "game/ui/screens/UIManager.h"

GLOMER_REGISTER_COMPONENT(RankItem)
GLOMER_REGISTER_COMPONENT(RankUI)

void RankItem::describe(Fields& f) {
    ZelListItem::describe(f);
    f.field("nam", nam);
    f.field("rank", rank);
    f.field("score", score);
}

void RankItem::SetData(const std::any& d) {
    ZelListItem::SetData(d);
    const SVRankData* r = std::any_cast<SVRankData>(&d);
    if (!r) return;
    if (Text* t = nam.get()) t->setText(r->name);
    // A rank of 0 or less reads as a dash: -1 shows "-", 12 shows "12".
    if (Text* t = rank.get()) t->setText(r->rank <= 0 ? "-" : std::to_string(r->rank));
    if (Text* t = score.get()) t->setText(std::to_string(r->value));
}

void RankUI::describe(Fields& f) {
    BasePage::describe(f);
    f.field("list", list);
    f.field("self", self);
    f.field("btnClose", btnClose);
    f.field("error", error);
    f.field("empty", empty);
}

void RankUI::DoAwake() {
    if (ZelClickComponent* b = btnClose.get()) b->OnClick = [this](Node*) { Hide(); };
    if (GlomerEntry* e = GlomerEntry::inst) {
        e->OnGetRankRet = [this](const SVRankRet& r) { OnRankRet(r); };
        e->OnErrorRet.add({this, &RankUI::OnServerError});
        hooked_ = true;
    }
    if (Node* n = error.get()) n->setActive(false);
    if (Node* n = empty.get()) n->setActive(false);
}

void RankUI::onDestroy() {
    GlomerEntry* e = GlomerEntry::inst;
    // hooked_ is set once the hooks are in place, so a screen that found no GlomerEntry in DoAwake
    // does not clear a handler it did not set.
    if (hooked_ && e) {
        e->OnErrorRet.remove({this, &RankUI::OnServerError});
        e->OnGetRankRet = nullptr;
    }
}

void RankUI::DoShow() {
    AdsManager::inst().HideBanner();
    SendGetRank();
}

void RankUI::DoHide() {
    UIManager* ui = UIManager::inst.get();
    if (GameUI* g = ui ? ui->gameUI.get() : nullptr) g->CheckAndShowBanner();
}

bool RankUI::DoBackKey() {
    if (!IsShowing()) return false;
    Hide();
    return true;
}

void RankUI::SendGetRank() {
    if (waiting_) {
        again_ = true;  // asked once the query out is answered
        return;
    }
    if (Node* n = error.get()) n->setActive(false);
    waiting_ = true;
    ++sent_;
    ShowLoading();
    // The comma expression yields true, so the default sender counts as sent. The waiting_ test
    // covers a failure reported during the send itself, when OnServerError has already called
    // failed().
    const bool out = SendQuery ? SendQuery() : (RankMananger::SendRankQuery(), true);
    if (!out && waiting_) failed();
}

void RankUI::OnRankRet(const SVRankRet& ret) {
    waiting_ = false;
    if (RankItem* s = self.get()) s->SetData(RankMananger::SelfEntry(ret));
    if (ZelListView* l = list.get()) l->SetData(ret.rankInfos);
    if (Node* n = empty.get()) n->setActive(ret.rankInfos.empty());
    // waiting_ is already false here, so the repeated query goes out instead of being queued
    // again; the return leaves the loading sign to that query.
    if (again_) {
        again_ = false;
        SendGetRank();
        return;
    }
    HideLoading();
}

void RankUI::OnServerError() {
    if (waiting_) failed();
}

void RankUI::failed() {
    waiting_ = false;
    again_ = false;
    HideLoading();
    // The rows keep what they showed; the player is told why they did not change.
    if (Node* n = error.get()) n->setActive(IsShowing());
}
