/*
 * Passes the engine's callbacks on to the overridable steps and switches the page's node on and
 * off. Whether a page is showing is read from the node's active flag, with no second copy to keep
 * in step.
 */
#include "game/ui/screens/BasePage.h"

#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Node.h"
#include "game/ui/screens/UIManager.h"

GLOMER_REGISTER_COMPONENT(BasePage)

void BasePage::describe(Fields& f) {
    f.field("loading", loading);
}

void BasePage::awake() {
    // Goes first, so a busy indicator that DoAwake sets is hidden too.
    DoAwake();
    HideLoading();
}

void BasePage::update() {
    DoUpdate();
}

void BasePage::onDisable() {
    // A pop animation cut short by hiding the page must not leave the UI dead.
    if (UIManager* ui = UIManager::inst.get()) ui->ReleaseBlocksUnder(&node());
}

void BasePage::Show() {
    node().setActive(true);
    DoShow();
}

void BasePage::Hide() {
    node().setActive(false);
    DoHide();
}

bool BasePage::IsShowing() const {
    return node().activeSelf();
}

void BasePage::ShowLoading() {
    if (Node* n = loading.get()) n->setActive(true);
}

void BasePage::HideLoading() {
    if (Node* n = loading.get()) n->setActive(false);
}
