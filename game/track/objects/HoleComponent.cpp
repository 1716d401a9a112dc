#include "game/track/objects/HoleComponent.h"

#include "engine/scene/ComponentRegistry.h"

GLOMER_REGISTER_COMPONENT(HoleComponent)

void HoleComponent::describe(Fields& f) {
    f.field("holeType", holeType);
    f.field("selfWidth", selfWidth);
    f.field("l", l);
    f.field("r", r);
    f.field("width", width);
    f.field("zLimit", zLimit);
}

void HoleComponent::init(int32_t type, int32_t ind) {
    holeType = type;
    selfWidth = type >= 0 && type < static_cast<int32_t>(HillWidth.size()) ? HillWidth[type] : 0.f;
    auto edges = [&](float _l, float _r, std::initializer_list<float> z) {
        l = _l;
        r = _r;
        width = l - r;
        zLimit.assign(z);  // reuses the list: holes are armed at every placement
    };
    switch (type) {
        case 2:
            edges(-1.4f, -0.15f, {1.9f, 1.9f, 1.9f, 1.65f, 1.57f});
            break;
        case 4:
            edges(0.15f, 1.4f, {1.57f, 1.57f, 1.65f, 1.9f, 1.9f});
            break;
        case 5:
            if (ind == 1)
                edges(0.58f, 1.4f, {1.57f, 1.57f, 1.65f, 1.9f, 1.9f});
            else
                edges(-1.4f, -0.58f, {1.9f, 1.9f, 1.9f, 1.65f, 1.57f});
            break;
        case 6:
            edges(-0.4f, 0.4f, {2.7f, 2.7f, 2.7f, 2.7f, 2.7f});
            break;
        case 7:
            edges(-1.4f, 1.4f, {2.7f, 2.7f, 2.7f, 2.7f, 2.7f});
            isEnterBigHole = false;
            break;
        default:
            zLimit.clear();
            break;
    }
}

bool HoleComponent::beEnter() {
    if (isEnter || isEntered) return false;
    isEnter = true;
    isEntered = true;
    return true;
}

void HoleComponent::beSetEnterBigHole(bool flag) {
    isEnterBigHole = flag;
    if (flag) isEnter = false;
}

void HoleComponent::reset(Node* _targetTf) {
    targetTf = _targetTf;
    selfTf = &node();
    isEntered = false;
    isEnter = false;
    isSetLR = 0;
}
