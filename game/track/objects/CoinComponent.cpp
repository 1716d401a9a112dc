#include "game/track/objects/CoinComponent.h"

#include "engine/scene/ComponentRegistry.h"

GLOMER_REGISTER_COMPONENT(CoinComponent)

void CoinComponent::describe(Fields& f) {
    f.field("type", type);
    f.field("pyMin", pyMin);
    f.field("pyMax", pyMax);
    f.field("poMin", poMin);
    f.field("poMax", poMax);
}

void CoinComponent::awake() {
    selfGo = &node();
    selfTf = &node();
}

void CoinComponent::beAbsorb(Node* go) {
    if (isAttach || !go || absorbingGo.get() == go) return;
    absorbingGo = go;
    absorbingTf = go;
    curAbsorbTime = 0;
}

void CoinComponent::reset(int32_t _type, Node* ball) {
    type = _type;
    bombing = false;
    isAttach = false;
    absorbingGo = nullptr;
    absorbingTf = nullptr;
    curAbsorbTime = 0;
    isNeedReturnPool = false;
    targetTf = ball;
    node().setLocalScale({1.f, 1.f, 1.f});
    node().setActive(true);
}
