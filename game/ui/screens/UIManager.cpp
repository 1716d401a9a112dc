/*
 * Connects the game to its screens and decides when touches are blocked. Init finds the manager,
 * publishes it as inst and calls init, which installs the static hooks that onDestroy later takes
 * back; SetUiParent then binds the pages of a template. The blocker node has two sources, the
 * manual flag and the table of leases, and refreshTop combines them after a change to either.
 * Leases leave the table by release, by expiry in update, or all together in SetCanControll.
 */
#include "game/ui/screens/UIManager.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/app/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "game/frame/GlomerEntry.h"
#include "game/ui/lang/LanguageManager.h"
#include "game/ui/screens/GameUI.h"
#include "game/ui/screens/LoadingUI.h"
#include "game/ui/screens/MessageBox.h"
#include "game/ui/screens/MessageTip.h"
#include "game/ui/screens/OverUI.h"
#include "game/ui/screens/UITools.h"
#include "game/ui/widgets/ZelClickComponent.h"

GLOMER_REGISTER_COMPONENT(UIManager)

void UIManager::describe(Fields& f) {
    f.field("uis", uis);
    f.field("gameUI", gameUI);
    f.field("loadingUI", loadingUI);
    f.field("overUI", overUI);
    f.field("rankUI", rankUI);
    f.field("moreUI", moreUI);
    f.field("skinUI", skinUI);
    f.field("starUI", starUI);
    f.field("top", top);
    f.field("msg", msg);
}

bool UIManager::Init() {
    // A top-level "ui" first: a template of the same name may wait in the asset cache.
    Node* n = Scene::get().find("ui");
    if (!n) n = Scene::get().findByName("ui");
    UIManager* m = n ? n->getComponent<UIManager>() : nullptr;
    if (!m) {
        Log::info("ui: no node \"ui\" with a UIManager; this scene runs without screens");
        return false;
    }
    // Published before init() runs, so that code reached from there already finds the manager.
    inst = m;
    m->init();
    return true;
}

// The section captures no manager and looks inst up at each report. Without a manager it returns a
// null JSON value, and the keys of a page appear only if that page is bound.
void UIManager::AddReportSection() {
    // What the screens show, for whole runs that compare it with the store.
    Engine::get().addReportSection("screens", [] {
        nlohmann::ordered_json j;
        const UIManager* m = inst.get();
        if (!m) return j;
        const LoadingUI* l = m->loadingUI.get();
        j["loading"] = l && l->IsShowing();
        nlohmann::ordered_json shown = nlohmann::ordered_json::array();
        if (const Node* par = m->screens_.get()) {
            for (const auto& c : par->children())
                if (c->activeSelf()) shown.push_back(c->name());
        }
        j["shown"] = shown;
        if (const GameUI* g = m->gameUI.get()) {
            j["home"] = g->IsInHome();
            j["money"] = g->moneyTxt ? g->moneyTxt->str() : "";
            j["level"] = g->l1 ? g->l1->str() : "";
            j["score"] = g->score ? g->score->str() : "";
        }
        if (const OverUI* o = m->overUI.get()) {
            j["resultsPaid"] = o->paidCount();
            j["coinsPaid"] = o->coinsPaid();
            nlohmann::ordered_json results = nlohmann::ordered_json::array();
            for (const OverUI::Paid& r : o->paidResults())
                results.push_back({{"win", r.win}, {"score", r.score}, {"coins", r.coins}});
            j["results"] = results;
        }
        j["tips"] = MessageTip::shownCount;
        j["blocked"] = m->IsBlocked();
        return j;
    });
}

void UIManager::init() {
    // The loading screen starts hidden, and SetCanControll then clears both sources of blocking.
    if (LoadingUI* l = loadingUI.get()) l->Hide();
    SetCanControll();
    Zel::MessageBoxTipBase::customParent = msg.get();
    MessageTip::customParent = msg.get();
    UITools::ShowTip = [](const std::string& key) {
        if (MessageTip* tip = MessageTip::inst()) tip->Show(LanguageManager::inst().GetTxt(key));
    };
    if (GlomerEntry* e = GlomerEntry::inst) e->OnPauseKey.add({this, &UIManager::OnBackKey});
    // The buttons' click cool-down counts the game's frames: in a window they come at real
    // time, and a headless run that taps by script plays the same however fast it runs.
    // The clock starts far from 0, where a button that was never pressed keeps its last
    // click, so a press in the first frames is not taken for a double click.
    ZelClickComponent::nowMs = [] {
        constexpr int64_t kOriginMs = 1'000'000;
        // Computed from the whole frame count each time, so the cut to whole milliseconds does not
        // add up over frames.
        return kOriginMs + static_cast<int64_t>(static_cast<double>(Time::frameCount()) *
                                                Time::kFixedDelta * 1000.0);
    };
    AddReportSection();
}

// The back-key handler is removed in every case, as it is bound to this object. The static hooks
// are cleared only while inst still points here; otherwise they may belong to a manager that
// replaced this one.
void UIManager::onDestroy() {
    if (GlomerEntry* e = GlomerEntry::inst) e->OnPauseKey.remove({this, &UIManager::OnBackKey});
    if (inst.get() == this) {
        inst = nullptr;
        UITools::ShowTip = nullptr;
        ZelClickComponent::nowMs = nullptr;
    }
}

// A null par clears only screens_ and leaves the page references as they were. Otherwise each
// reference is looked up anew and becomes null if its node or page is absent, so callers must test
// it.
void UIManager::SetUiParent(Node* par) {
    screens_ = par;
    if (!par) return;
    auto page = [par](const char* name) -> BasePage* {
        Node* n = par->findChild(name);
        return n ? n->getComponent<BasePage>() : nullptr;
    };
    // The cast leaves the reference null if the page under this name is of another class.
    gameUI = dynamic_cast<GameUI*>(page("GameUI"));
    overUI = dynamic_cast<OverUI*>(page("OverUI"));
    rankUI = page("RankUI");
    moreUI = page("MoreUI");
    skinUI = page("SkinUI");
    starUI = page("StarUI");
    // Pages start hidden, whatever their active state in the template.
    for (BasePage* p :
         {static_cast<BasePage*>(gameUI.get()), rankUI.get(), static_cast<BasePage*>(overUI.get()),
          starUI.get(), skinUI.get(), moreUI.get()}) {
        if (p) p->Hide();
    }
}

BasePage* UIManager::Page(const char* name) const {
    Node* par = screens_.get();
    Node* n = par ? par->findChild(name) : nullptr;
    return n ? n->getComponent<BasePage>() : nullptr;
}

void UIManager::SetCanNoControll() {
    manual_ = true;
    refreshTop();
}

// Ends the leases too, so calling this during a pop animation lets touches through before the
// animation is over.
void UIManager::SetCanControll() {
    manual_ = false;
    leases_.clear();
    refreshTop();
}

bool UIManager::IsBlocked() const {
    const Node* t = top.get();
    return t && t->activeSelf();
}

// Turns the time into a last frame, rounding up. For 0.25 s at a step of 1/64 s that is 16 frames
// plus the margin of 15: a lease taken at frame 100 lasts through frame 131. A second call for the
// same owner replaces the lease, so an owner holds at most one.
void UIManager::Block(Node* owner, float seconds) {
    if (!owner) return;
    const int64_t frames =
        static_cast<int64_t>(std::ceil(std::max(seconds, 0.f) / Time::unscaledDeltaTime()));
    leases_[owner] = {Ref<Node>(owner), Time::frameCount() + frames + kBlockMarginFrames};
    refreshTop();
}

void UIManager::ReleaseBlock(Node* owner) {
    if (leases_.erase(owner)) refreshTop();
}

// Climbs from each owner through its parents until it meets root. Leases whose owner no longer
// exists are dropped on the way, since they have no parents to climb.
void UIManager::ReleaseBlocksUnder(Node* root) {
    bool changed = false;
    for (auto it = leases_.begin(); it != leases_.end();) {
        bool under = false;
        for (Node* n = it->second.owner.get(); n && !under; n = n->parent()) under = n == root;
        if (under || !it->second.owner) {
            it = leases_.erase(it);
            changed = true;
        } else {
            ++it;
        }
    }
    if (changed) refreshTop();
}

void UIManager::update() {
    if (leases_.empty()) return;
    const int64_t now = Time::frameCount();
    bool changed = false;
    for (auto it = leases_.begin(); it != leases_.end();) {
        const Node* n = it->second.owner.get();
        // The last frame itself still blocks: a lease with lastFrame 131 goes at frame 132. An
        // owner hidden by itself or through a parent loses its lease earlier.
        if (it->second.lastFrame < now || !n || !n->activeInHierarchy()) {
            it = leases_.erase(it);
            changed = true;
        } else {
            ++it;
        }
    }
    if (changed) refreshTop();
}

// The only place that switches the blocker. Call it after changing manual_ or leases_, or the node
// keeps its former state.
void UIManager::refreshTop() {
    if (Node* t = top.get()) t->setActive(manual_ || !leases_.empty());
}

void UIManager::OnBackKey() {
    // An open message box takes the press by itself, so no page below it sees the key.
    if (MessageBox::IsShowingNow()) {
        MessageBox::inst()->Hide();
        return;
    }
    Node* par = screens_.get();
    if (!par) return;
    const auto& kids = par->children();
    // Runs backwards because later children lie above earlier ones. Hidden or dying nodes are
    // skipped, and a page that returns false passes the press down.
    for (auto it = kids.rbegin(); it != kids.rend(); ++it) {
        Node& n = **it;
        if (!n.activeSelf() || n.isDestroying()) continue;
        BasePage* p = n.getComponent<BasePage>();
        if (p && p->DoBackKey()) return;
    }
}
