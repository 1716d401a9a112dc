/*
 * Runs the panel animations under an input block and ties a reward to a started video. Both
 * animations take a lease on the tween's node, scale it, and release the lease in the end callback
 * before anything else happens. LookAdsDo fills the one shared reward slot only after the video
 * has started.
 */
#include "game/ui/screens/UITools.h"

#include <glm/vec3.hpp>

#include "engine/core/Log.h"
#include "engine/scene/Node.h"
#include "game/ads/AdsManager.h"
#include "game/ads/AdsWrap.h"
#include "game/anim/ZelTweenScale.h"
#include "game/ui/screens/BasePage.h"
#include "game/ui/screens/UIManager.h"

namespace {
// The block is held by the tween's node: a later pop of the same node takes it over.
void block(Node* owner, float seconds) {
    if (UIManager* ui = UIManager::inst.get()) ui->Block(owner, seconds);
}
void release(Node* owner) {
    if (UIManager* ui = UIManager::inst.get()) ui->ReleaseBlock(owner);
}
}  // namespace

void UITools::PlayTweenShow(ZelTweenBase* tw, std::function<void()> callBack, float twTime) {
    if (!tw) return;
    Node* n = &tw->node();
    block(n, twTime);
    // Puts the panel at scale 0 at once, without waiting for the tween to write its first value.
    n->setLocalScale(glm::vec3(0.f));
    ZelTweenScale::Scale(
        n, glm::vec3(0.f), glm::vec3(1.f), twTime,
        [n, callBack = std::move(callBack)](ZelTweenBase*) {
            release(n);
            if (callBack) callBack();
        },
        0.f, ZelTweenBase::EaseType::BackOut);
}

void UITools::PlayTweenHide(ZelTweenBase* tw, BasePage* page, float twTime) {
    if (!tw) {
        if (page) page->Hide();
        return;
    }
    Node* n = &tw->node();
    block(n, twTime);
    // Held as a Ref and tested at the end, since the page may be gone by then.
    Ref<BasePage> keep(page);
    ZelTweenScale::Scale(
        n, glm::vec3(0.f), twTime,
        [n, keep](ZelTweenBase*) {
            release(n);
            if (BasePage* p = keep.get()) p->Hide();
        },
        0.f, ZelTweenBase::EaseType::BackIn);
}

bool UITools::LookAdsDo(int32_t type, std::function<void()> callBack) {
    if (!AdsManager::inst().ShowVedio(type)) {
        if (ShowTip) {
            ShowTip(NO_VIDEO_KEY);
        } else {
            Log::info("tip: {}", NO_VIDEO_KEY);
        }
        AdsManager::inst().LoadVedio(true, true);
        return false;
    }
    AdsWrap::OnLoadAd = [type, callBack = std::move(callBack)](int32_t t) {
        // A reward of another placement leaves the slot filled for the one awaited.
        if (t != type) return;
        // Copied first because emptying the slot can destroy this lambda with its captures; after
        // that only the local copy may be used.
        const auto pay = callBack;
        AdsWrap::OnLoadAd = nullptr;  // paid once: the slot is emptied before paying
        if (pay) pay();
    };
    return true;
}
