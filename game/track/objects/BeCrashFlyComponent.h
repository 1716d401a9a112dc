#pragma once
// A piece that flies away when a big ball hits it (set up on the template).
#include "engine/scene/Ref.h"

class BeCrashFlyComponent : public Component {
    GLOMER_COMPONENT(BeCrashFlyComponent)
public:
    float duration = 1;
    bool hasRotation = false;

    void describe(Fields& f) override;
};
