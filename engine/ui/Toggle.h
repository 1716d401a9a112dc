#pragma once
// An on/off control: a click flips `isOn` (when interactable); the check-mark
// `graphic` is shown exactly while it is on. In a ToggleGroup, switching one
// on switches the others off, and the last one on cannot be switched off
// unless the group allows it.
#include "engine/core/Event.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/ToggleGroup.h"

class Toggle : public Selectable {
    GLOMER_COMPONENT(Toggle)
public:
    Ref<Graphic> graphic;
    Event<bool> onValueChanged;

    void describe(Fields& f) override;
    void awake() override;
    void onEnable() override;
    void update() override;
    void onDisable() override;
    void onDestroy() override;
    void onPointerClick(PointerEventData& e) override;

    bool isOn() const { return isOn_; }
    void setIsOn(bool on) { set(on, true); }
    void setIsOnWithoutNotify(bool on) { set(on, false); }
    ToggleGroup* group() const;
    // Joins a group (null: leaves it); a toggle that is on turns the others off.
    void setGroup(ToggleGroup* g);

private:
    friend class ToggleGroup;
    void set(bool on, bool notify);
    void refreshGraphic();
    bool isOn_ = false;
    Ref<ToggleGroup> group_;
};
