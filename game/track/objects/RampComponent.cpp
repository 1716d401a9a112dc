#include "game/track/objects/RampComponent.h"

#include "engine/scene/ComponentRegistry.h"

GLOMER_REGISTER_COMPONENT(RampComponent)

void RampComponent::init() {
    setSize(0.85f, 0.72f, 1.8f, 1.45f);
}

void RampComponent::reset(Node* _targetTf) {
    init();
    arm(_targetTf);
}
