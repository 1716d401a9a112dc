/*
 * Keeps a list of references to member toggles and settles which one stays on. Toggle::set() asks
 * it whether another is on, then calls notifyToggleOn() to switch the rest off. References can go
 * null, so the loops test each one before use.
 */
#include "engine/ui/ToggleGroup.h"

#include <algorithm>

#include "engine/scene/ComponentRegistry.h"
#include "engine/ui/Toggle.h"

GLOMER_REGISTER_COMPONENT(ToggleGroup)

void ToggleGroup::describe(Fields& f) {
    f.field("allowSwitchOff", allowSwitchOff);
}

void ToggleGroup::add(Toggle& t) {
    for (const Ref<Toggle>& r : toggles_) {
        if (r.get() == &t) return;
    }
    toggles_.emplace_back(&t);
}

void ToggleGroup::remove(Toggle& t) {
    // Dead references are swept out along with `t`.
    toggles_.erase(std::remove_if(toggles_.begin(), toggles_.end(),
                                  [&](const Ref<Toggle>& r) { return !r || r.get() == &t; }),
                   toggles_.end());
}

void ToggleGroup::onEnable() {
    // Two toggles on at once (as a scene may give them): the first one stays on.
    Toggle* first = nullptr;
    // `first` is still on when a later toggle is switched off, so Toggle::set() finds one on and
    // doesn't turn the later one back on.
    for (const Ref<Toggle>& r : toggles_) {
        if (Toggle* t = r.get(); t && t->isOn()) {
            if (!first)
                first = t;
            else
                t->setIsOnWithoutNotify(false);
        }
    }
}

void ToggleGroup::notifyToggleOn(Toggle& on, bool notify) {
    // Copy: a listener may change the group.
    const std::vector<Ref<Toggle>> list = toggles_;
    for (const Ref<Toggle>& r : list) {
        Toggle* t = r.get();
        if (!t || t == &on || !t->isOn()) continue;
        // Written directly, since set() would consult the group again. With notify, these
        // listeners hear false before the newly switched toggle announces true.
        t->isOn_ = false;
        t->refreshGraphic();
        if (notify) t->onValueChanged(false);
    }
}

bool ToggleGroup::anyTogglesOn() const {
    return activeToggle() != nullptr;
}

Toggle* ToggleGroup::activeToggle() const {
    for (const Ref<Toggle>& r : toggles_) {
        if (Toggle* t = r.get(); t && t->isOn()) return t;
    }
    return nullptr;
}

void ToggleGroup::setAllTogglesOff(bool notify) {
    const bool keep = allowSwitchOff;
    // Without this, set() would turn the last toggle straight back on.
    allowSwitchOff = true;
    const std::vector<Ref<Toggle>> list = toggles_;
    for (const Ref<Toggle>& r : list) {
        if (Toggle* t = r.get()) notify ? t->setIsOn(false) : t->setIsOnWithoutNotify(false);
    }
    allowSwitchOff = keep;
}

size_t ToggleGroup::toggleCount() const {
    size_t n = 0;
    for (const Ref<Toggle>& r : toggles_) n += r ? 1 : 0;
    return n;
}
