#include "game/track/objects/SliderComponent.h"

#include "engine/core/Log.h"
#include "engine/scene/ComponentRegistry.h"

GLOMER_REGISTER_COMPONENT(SliderComponent)

void SliderComponent::init(int32_t type) {
    if (type != 1) {
        Log::error("錯誤: slider type {} has no dimensions", type);
        return;
    }
    setSize(0.85f, 0.f, 1.94f, 0.f);
    heights = hs;
}

void SliderComponent::reset(Node* _targetTf, int32_t type) {
    init(type);
    arm(_targetTf);
    isCrashed = false;
}
