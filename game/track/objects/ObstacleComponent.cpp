#include "game/track/objects/ObstacleComponent.h"

#include "engine/scene/ComponentRegistry.h"

GLOMER_REGISTER_COMPONENT(ObstacleComponent)

void ObstacleComponent::describe(Fields& f) {
    f.field("speed", speed);
    f.field("type", type);
}

void ObstacleComponent::setData(int32_t _speed, int32_t _type) {
    speed = _speed == 2 ? 1.33f : static_cast<float>(_speed);
    type = _type;
    shiBi = nullptr;
    shiBiGo = nullptr;
    if (!isWall()) return;
    Node* first = node().child(0);
    Node* part = first ? first->child(0) : nullptr;
    shiBi = part;
    shiBiGo = part;
}

void ObstacleComponent::play() {
    if (!isWall()) return;
    Node* part = shiBi.get();
    if (!part) return;
    // A still wall rests at the minimum; a sliding one starts at the end its type slides from.
    const bool fromMax = speed != 0 && type == 2;
    part->setLocalPosition(fromMax ? MAX_X_DYNAMIC : MIN_X_DYNAMIC);
}
