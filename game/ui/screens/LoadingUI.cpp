#include "game/ui/screens/LoadingUI.h"

#include "engine/core/Log.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Node.h"
#include "game/anim/Laya.h"
#include "game/device/AssetManager.h"
#include "game/frame/GlomerEntry.h"
#include "game/net/LoginManager.h"
#include "game/ui/screens/GameUI.h"
#include "game/ui/screens/UIManager.h"

GLOMER_REGISTER_COMPONENT(LoadingUI)

void LoadingUI::describe(Fields& f) {
    BasePage::describe(f);
    f.field("bar", bar);
    f.field("targetPro", targetPro);
    f.field("btnRetry", btnRetry);
}

void LoadingUI::DoAwake() {
    if (ZelProgressBar* b = bar.get()) b->OnTweenEnd = [this](float v) { onBarEnd(v); };
    if (GlomerEntry* e = GlomerEntry::inst) {
        e->OnGetLoginRet = [this](const SVLoginRet& r) { OnLoginRet(r); };
        e->OnErrorRet.add({this, &LoadingUI::OnServerError});
        hooked_ = true;
    }
    if (ZelClickComponent* r = btnRetry.get()) {
        r->node().setActive(false);
        r->OnClick = [this](Node*) {
            if (failedPath_.empty()) return;
            btnRetry->node().setActive(false);
            path = failedPath_;
            failedPath_.clear();
            loadStep();
        };
    }
}

void LoadingUI::onDestroy() {
    GlomerEntry* e = GlomerEntry::inst;
    if (hooked_ && e) {
        e->OnErrorRet.remove({this, &LoadingUI::OnServerError});
        e->OnGetLoginRet = nullptr;
    }
    Laya::timer().clearAll(this);
}

void LoadingUI::start() {
    // The first frame of the screen.
    if (!LoginManager::inst().isLogin) LoginManager::inst().Login();
}

void LoadingUI::ShowAndLoad(const std::string& _path, std::function<void(Node*)> _act) {
    path = _path;
    act = std::move(_act);
    Show();
}

void LoadingUI::DoShow() {
    if (ZelProgressBar* b = bar.get()) b->setValue(0.f);
    if (path) Laya::timer().once(LOAD_DELAY_MS, this, [this] { loadStep(); });
}

void LoadingUI::DoHide() {
    if (LayaSample::glEvent.events) {
        LayaSample::glEvent.events(CLOSE_LOADING, {});
    } else {
        EventBroader::inst().BroadEvent(CLOSE_LOADING);
    }
}

void LoadingUI::loadStep() {
    if (!path) return;
    const std::string p = *path;
    path.reset();
    UIManager* ui = UIManager::inst.get();
    Node* n = AssetManager::inst().Load<Node>(p, true, ui ? ui->uis.get() : nullptr);
    if (!n) {
        Log::error(
            "ui: the screens template \"{}\" could not be loaded; the loading screen waits for a "
            "retry",
            p);
        failedPath_ = p;
        if (ZelClickComponent* r = btnRetry.get()) r->node().setActive(true);
        return;
    }
    loaded_ = true;
    if (act) act(n);
    advance();
}

void LoadingUI::OnLoginRet(const SVLoginRet&) {
    if (loginDone_) return;
    loginDone_ = true;
    advance();
}

void LoadingUI::OnServerError() {
    if (!IsShowing() || loginDone_) return;
    loginDone_ = true;
    advance();
}

void LoadingUI::advance() {
    // Each of the two halves counts once, so a second error cannot fill the bar for a
    // template that is not there.
    targetPro = (loaded_ ? 0.5f : 0.f) + (loginDone_ ? 0.5f : 0.f);
    if (ZelProgressBar* b = bar.get()) {
        b->TweenTo(targetPro, BAR_SECONDS);
    } else {
        onBarEnd(targetPro);
    }
}

void LoadingUI::onBarEnd(float v) {
    if (v < 1.f || !loaded_ || !loginDone_ || !IsShowing()) return;
    UIManager* ui = UIManager::inst.get();
    if (GameUI* g = ui ? ui->gameUI.get() : nullptr) {
        g->Show();
        g->ToHome(false);
    }
    Hide();
}
