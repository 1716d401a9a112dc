#pragma once
// Gives a plain object a per-frame step: every frame, calls DoUpdate when set.
#include <functional>

#include "engine/scene/Component.h"

class UpdateComponent : public Component {
    GLOMER_COMPONENT(UpdateComponent)
public:
    std::function<void()> DoUpdate;
    void update() override {
        if (DoUpdate) DoUpdate();
    }
};
