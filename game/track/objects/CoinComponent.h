#pragma once
// One coin block. The builder resets it each time it is placed; then, every
// frame, it checks its own distance to the ball and sticks to the ball's
// model when it is close enough (the ball controller counts it), flies to the
// ball while the magnet pulls it, and, once knocked off, flies in an arc and
// falls out of sight, where it goes back to its pool.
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
    // World height below which a knocked-off block is out of sight.
    static constexpr float FALLEN_Y = -10.f;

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
    void update() override;

    // Placed afresh as a block of coin template `_type`, free on the track near `ball`.
    void reset(int32_t _type, Node* ball = nullptr);
    bool canShow() const { return true; }
    // The magnet pulls the block towards `go`; nothing when stuck or already pulled by it.
    void beAbsorb(Node* go);
    // Sticks to `go` on the outer shell; false when the block was stuck already.
    bool attach(Node* go);
    // Knocked off the ball `_actorGo`: flies away and, with _needReturnPool, goes back to its
    // pool once it has fallen out of sight.
    void PlayBombEff(Node* _actorGo, bool _needReturnPool);
    // Back to the pool of its coin template, free again.
    void returnPool();

    // The unit vector of `v`, or `fallback` for a vector too short to have a direction.
    static glm::vec3 direction(const glm::vec3& v, const glm::vec3& fallback);

private:
    void bombStep();
};
