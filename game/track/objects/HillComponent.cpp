#include "game/track/objects/HillComponent.h"

#include "engine/core/Log.h"
#include "engine/scene/ComponentRegistry.h"

GLOMER_REGISTER_COMPONENT(HillComponent)

void HillComponent::init(int32_t type) {
    switch (type) {
        case 1:
            setSize(1.2f, 0.52f, 1.3f, 1.3f);
            break;
        case 2:
            setSize(1.5f, 0.52f, 1.64f, 1.64f);
            break;
        default:
            Log::error("錯誤: hill type {} has no dimensions", type);
            break;
    }
}

void HillComponent::reset(Node* _targetTf, int32_t type) {
    init(type);
    arm(_targetTf);
}
