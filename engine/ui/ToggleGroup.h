#pragma once
// Makes its toggles exclusive: at most one is on, and (unless
// `allowSwitchOff`) once one is on, one stays on.
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

class Toggle;

class ToggleGroup : public Component {
    GLOMER_COMPONENT(ToggleGroup)
public:
    bool allowSwitchOff = false;

    void describe(Fields& f) override;
    void onEnable() override;

    bool anyTogglesOn() const;
    Toggle* activeToggle() const;
    void setAllTogglesOff(bool notify = true);
    size_t toggleCount() const;

private:
    friend class Toggle;
    void add(Toggle& t);
    void remove(Toggle& t);
    void notifyToggleOn(Toggle& t, bool notify);
    std::vector<Ref<Toggle>> toggles_;
};
