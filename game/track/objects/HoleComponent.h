#pragma once
// A hole in a road piece ("holeData"): its edges, the far wall that holds the
// ball back, and how small a ball must be to fall in. Its trigger is a child
// whose name holds "hole". While the ball is inside, the hole pulls it
// sideways off the edge it came in over and holds it back at the far wall;
// the ball itself sinks (its mover) until it dies of the depth.
#include <array>
#include <cstdint>
#include <vector>

#include "engine/scene/Ref.h"

class HoleComponent : public Component {
    GLOMER_COMPONENT(HoleComponent)
public:
    // Width a ball must stay under to fall in, by road type 0..7.
    static constexpr int32_t BigHole = 7;
    static constexpr std::array<float, 8> HillWidth{0.f, 0.f, 2.0f, 0.f, 2.0f, 1.5f, 1.8f, 100.f};
    // Upward speed (per mover step) of the leap over a big hole.
    static constexpr float JUMP_SPEED = 0.2f;

    int32_t holeType = 0;
    float selfWidth = 2;
    float l = 0;
    float r = 0;
    float width = 0;
    std::vector<float> zLimit;
    Ref<Node> targetTf;
    Ref<Node> selfTf;
    float isSetLR = 0;
    float tweenToX = 0;
    bool isEnter = false;
    bool isEntered = false;
    bool isEnterBigHole = false;

    void describe(Fields& f) override;
    // While the ball is inside: it slides to the near side edge and rests against the far wall.
    void update() override;

    // Geometry of hole `ind` (its index among the road's "holeData" children) of road type `type`.
    void init(int32_t type, int32_t ind);
    void reset(Node* _targetTf);

    // The ball touches the hole's trigger: false while it is or has been inside since placement.
    bool beEnter();
    bool IsCanEnter(float size) const { return size < selfWidth; }
    // Too big to fall in: the ball rolls on.
    void setEnterFail() { isEnter = false; }
    // The big hole is jumped (after a button): a true flag makes the ball leap over it.
    void beSetEnterBigHole(bool flag);

private:
    // The far-wall distance at fraction `f` across the hole, or false when the profile is short.
    bool farWall(float f, float& limit);
    bool reportedShort_ = false;
    bool reportedNoBall_ = false;
};
