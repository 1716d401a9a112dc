#pragma once
// One coin block on the track. The builder resets it each time it is placed;
// sticking to the ball, the magnet pull and the fly-off belong to the ball's
// collection and are driven from there.
#include <cstdint>
#include <glm/vec3.hpp>

#include "engine/scene/Ref.h"

class CoinComponent : public Component {
    GLOMER_COMPONENT(CoinComponent)
public:
    static constexpr int32_t ROTATE_SPEED = 0;
    static constexpr float COL_SIZE_HALF = 0.05f;
    static constexpr float COL_SIZE_HALF2 = 0.038f;
    static constexpr int32_t ABSORB_TIME = 1000;

    bool isAdded = false;
    bool isAttach = false;
    bool isCanShow = true;
    Ref<Node> absorbingTf;
    Ref<Node> absorbingGo;
    float curAbsorbTime = 0;
    Ref<Node> selfGo;
    Ref<Node> selfTf;
    glm::vec3 tempV3{0.f};
    Ref<Node> targetTf;
    int32_t type = 0;
    bool bombing = false;
    float grav = 0.98f;
    float py = 0;
    float po = 0;
    float pyMin = 10;
    float pyMax = 15;
    float poMin = 5;
    float poMax = 10;
    glm::vec3 speedBomb{0.f};
    bool isNeedReturnPool = false;

    void describe(Fields& f) override;
    void awake() override;

    // Placed afresh as a block of coin template `_type`, free on the track near `ball`.
    void reset(int32_t _type, Node* ball = nullptr);
    bool canShow() const { return true; }
    // The magnet pulls the block towards `go`; nothing when stuck or already pulled by it.
    void beAbsorb(Node* go);
};
