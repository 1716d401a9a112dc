/*
 * Funnels changes of the on state made by clicks, code or loaded fields through set(), which lets
 * an enabled group adjust the result before the graphic and listeners see it. Enabling joins the
 * group, while disabling or destroying leaves it. The graphic is also refreshed on each update.
 */
#include "engine/ui/Toggle.h"

#include "engine/scene/ComponentRegistry.h"
#include "engine/ui/ToggleGroup.h"

GLOMER_REGISTER_COMPONENT(Toggle)

void Toggle::describe(Fields& f) {
    Selectable::describe(f);
    f.accessor(
        "isOn", [this] { return isOn_; }, [this](const bool& v) { set(v, false); });
    f.field("graphic", graphic);
    f.field("group", group_);
}

ToggleGroup* Toggle::group() const {
    return group_.get();
}

void Toggle::awake() {
    Selectable::awake();
    refreshGraphic();
}

void Toggle::onEnable() {
    if (ToggleGroup* g = group()) g->add(*this);
    if (isOn_ && group()) group()->notifyToggleOn(*this, false);
    refreshGraphic();
}

void Toggle::update() {
    Selectable::update();
    refreshGraphic();
}

void Toggle::onDisable() {
    Selectable::onDisable();
    if (ToggleGroup* g = group()) g->remove(*this);
}

void Toggle::onDestroy() {
    if (ToggleGroup* g = group()) g->remove(*this);
}

void Toggle::setGroup(ToggleGroup* g) {
    if (ToggleGroup* old = group()) old->remove(*this);
    group_ = g;
    if (g && isActiveAndEnabled()) {
        g->add(*this);
        if (isOn_) g->notifyToggleOn(*this, true);
    }
}

void Toggle::set(bool on, bool notify) {
    if (isOn_ == on) return;
    isOn_ = on;
    ToggleGroup* g = group();
    if (g && g->isActiveAndEnabled() && isActiveAndEnabled()) {
        // isOn_ already holds the new value, so anyTogglesOn() doesn't count this toggle when it
        // goes off. With A alone on and allowSwitchOff false, set(false, true) finds none on, puts
        // A back to true and still sends onValueChanged(true).
        if (isOn_ || (!g->anyTogglesOn() && !g->allowSwitchOff)) {
            isOn_ = true;
            g->notifyToggleOn(*this, notify);
        }
    }
    refreshGraphic();
    if (notify) onValueChanged(isOn_);
}

void Toggle::refreshGraphic() {
    if (Graphic* g = graphic.get()) g->setHidden(!isOn_);
}

void Toggle::onPointerClick(PointerEventData&) {
    if (isActiveAndEnabled() && isInteractable()) setIsOn(!isOn_);
}
