/*
 * Keeps a toggle's two graphics hidden or shown to match its state, through the value event and a
 * check on each update once awake has found the toggle.
 */
#include "game/ui/widgets/ZelSwitchTogComponent.h"

#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Node.h"

GLOMER_REGISTER_COMPONENT(ZelSwitchTogComponent)

void ZelSwitchTogComponent::describe(Fields& f) {
    f.field("tog", tog);
}

void ZelSwitchTogComponent::awake() {
    if (!tog) tog = node().getComponent<Toggle>();
    Toggle* t = tog.get();
    if (!t) return;
    show(t->isOn());
    t->onValueChanged.add(Callback<void(bool)>(this, &ZelSwitchTogComponent::show));
    hooked_ = true;
}

void ZelSwitchTogComponent::update() {
    // Changes made without notification (setIsOnWithoutNotify) show too.
    if (Toggle* t = tog.get(); t && hooked_) show(t->isOn());
}

void ZelSwitchTogComponent::show(bool on) {
    Toggle* t = tog.get();
    if (!t) return;
    if (Graphic* mark = t->graphic.get()) mark->setHidden(!on);
    // When one graphic fills both roles it is left alone here, or it would be hidden while on.
    if (Graphic* bg = t->targetGraphic.get(); bg && bg != t->graphic.get()) bg->setHidden(on);
}
