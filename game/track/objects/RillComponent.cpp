#include "game/track/objects/RillComponent.h"

#include "engine/scene/ComponentRegistry.h"

GLOMER_REGISTER_COMPONENT(RillComponent)

void RillComponent::reset(Node* _targetTf) {
    targetTf = _targetTf;
    isStartCheck = false;
    l = LENGTH;
    selfTf = &node();
    canCheck = true;
}
