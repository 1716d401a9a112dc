#pragma once
// What ramps, hills and sliders share: their footprint, whether the ball has
// reached them, passes beside them, or has left them behind, and the few
// moves a piece makes on the ball and the world. None of them uses physics:
// each watches the ball's world position every frame. The world moves, not
// the ball, so lifting the ball by h sets the "scene" node's y to -h.
#include <array>
#include <glm/vec3.hpp>

#include "engine/scene/Ref.h"

class TerrainComponent : public Component {
public:
    float w = 0;
    float wHalf = 0;
    float l = 0;
    float h = 0;
    float dl = 0;
    bool isStartCheck = false;
    bool isInLeft = false;
    bool isInRight = false;
    Ref<Node> targetTf;
    Ref<Node> selfTf;
    bool canCheck = false;
    bool displayLeave = false;

    // The height of an 11-value profile at `t` (0..1 along the piece), times `maxHeight`.
    static float profileHeight(const std::array<float, 11>& heights, float maxHeight, float t);
    // The ball node's world x set to `x`.
    static void setBallX(Node& ball, float x);
    // The "scene" node's world y set to `y` (the ball stands -y above the ground).
    static void setSceneY(float y);

protected:
    void setSize(float _w, float _h, float _l, float _dl);
    // Watching `target` afresh from the piece's start.
    void arm(Node* target);
    // The ball's and the piece's world positions and the ball's radius, when the piece still
    // watches a ball that is in the world.
    bool watch(glm::vec3& p, glm::vec3& s, float& rad) const;
    // Beside the piece, the ball is held outside s.x +- (half + rad).
    void holdBeside(Node& ball, const glm::vec3& p, const glm::vec3& s, float half,
                    float rad) const;

private:
    mutable bool reportedNoBall_ = false;
};
