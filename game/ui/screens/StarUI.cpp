/*
 * Wires the taps of the rate panel and runs its pop animation. DoAwake hides the panel and gives
 * each star its position as index, which a tap hands to LightTo. The close button, the rate button
 * and the back key all go through closeTw, which tells StarManager first and hides the page when
 * the shrink ends.
 */
#include "game/ui/screens/StarUI.h"

#include "engine/core/Log.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Node.h"
#include "game/ui/screens/StarManager.h"

GLOMER_REGISTER_COMPONENT(StarItem)
GLOMER_REGISTER_COMPONENT(StarUI)

void StarItem::describe(Fields& f) {
    f.field("high", high);
    f.field("btn", btn);
    f.field("index", index);
}

void StarItem::ShowLight(bool flag) {
    if (Image* h = high.get()) h->node().setActive(flag);
}

void StarUI::describe(Fields& f) {
    BasePage::describe(f);
    f.field("stars", stars);
    f.field("btnClose", btnClose);
    f.field("btnRate", btnRate);
    f.field("tw", tw);
}

void StarUI::DoAwake() {
    if (ZelClickComponent* b = btnClose.get()) b->OnClick = [this](Node*) { closeTw(); };
    if (ZelClickComponent* b = btnRate.get()) {
        b->OnClick = [this](Node*) {
            closeTw();
            if (OpenStore) {
                OpenStore();
            } else {
                Log::info("ui: the store page cannot be opened");
            }
        };
    }
    // The panel stays hidden until it is shown.
    node().setActive(false);
    for (size_t i = 0; i < stars.size(); ++i) {
        StarItem* s = stars[i].get();
        if (!s) continue;
        // Overwrites an index loaded through describe, so that list order alone decides which
        // stars light up.
        s->index = static_cast<int32_t>(i);
        if (ZelClickComponent* b = s->btn.get()) {
            // The star is found on the tapped button's node, as the layout puts it there.
            b->OnClick = [this](Node* n) {
                if (StarItem* tapped = n ? n->getComponent<StarItem>() : nullptr)
                    LightTo(tapped->index);
            };
        }
    }
}

void StarUI::DoShow() {
    // Without this reset a panel shown again after a pop-out could not be closed.
    closing_ = false;
    StarManager::inst().isShowed = true;
    if (ZelTweenScale* t = tw.get()) {
        // Drops the end callback still set on the tween before the pop-in starts.
        t->OnEnd = nullptr;
        ZelTweenScale::Scale(&t->node(), glm::vec3(0.f), glm::vec3(1.f), t->duration, nullptr, 0.f,
                             ZelTweenBase::EaseType::BackOut);
    }
}

// With five stars, index 2 lights stars 0, 1 and 2 and unlights 3 and 4.
void StarUI::LightTo(int32_t index) {
    for (const Ref<StarItem>& r : stars) {
        if (StarItem* s = r.get()) s->ShowLight(s->index <= index);
    }
}

void StarUI::closeTw() {
    StarManager::inst().SetNoShowAny();
    if (closing_) return;  // a second press while the panel pops out does nothing more
    ZelTweenScale* t = tw.get();
    if (!t) {
        Hide();
        return;
    }
    // Set before the tween starts; DoShow clears it.
    closing_ = true;
    Ref<StarUI> self(this);
    ZelTweenScale::Scale(
        &t->node(), glm::vec3(1.f), glm::vec3(0.f), t->duration,
        [self](ZelTweenBase*) {
            if (StarUI* ui = self.get()) ui->Hide();
        },
        0.f, ZelTweenBase::EaseType::BackIn);
}

bool StarUI::DoBackKey() {
    if (!IsShowing()) return false;
    closeTw();
    return true;
}
