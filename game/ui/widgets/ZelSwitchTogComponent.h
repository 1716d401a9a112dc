#pragma once
// A toggle shown as one of two pictures: its check mark while on, its
// background while off.
#include "engine/scene/Ref.h"
#include "engine/ui/Toggle.h"

class ZelSwitchTogComponent : public Component {
    GLOMER_COMPONENT(ZelSwitchTogComponent)
public:
    Ref<Toggle> tog;

    void describe(Fields& f) override;
    void awake() override;
    void update() override;

private:
    void show(bool on);
    bool hooked_ = false;
};
