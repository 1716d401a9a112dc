#include "game/track/objects/TerrainComponent.h"

void TerrainComponent::setSize(float _w, float _h, float _l, float _dl) {
    w = _w;
    wHalf = _w * 0.5f;
    h = _h;
    l = _l;
    dl = _dl;
}

void TerrainComponent::arm(Node* target) {
    targetTf = target;
    selfTf = &node();
    isStartCheck = false;
    isInLeft = false;
    isInRight = false;
    displayLeave = false;
    canCheck = true;
}
