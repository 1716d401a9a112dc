/*
 * Holds the steps that the terrain pieces build their update() from. arm() clears the state of the
 * last pass, and watch() then gives the positions and radius for the frame, or false when there is
 * nothing to do. The piece itself sets isInLeft or isInRight, which holdBeside() reads, and clears
 * canCheck to end the pass.
 */
#include "game/track/objects/TerrainComponent.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "game/ball/ActorData.h"
#include "game/track/objects/TrackBall.h"

void TerrainComponent::setSize(float _w, float _h, float _l, float _dl) {
    w = _w;
    wHalf = _w * 0.5f;
    h = _h;
    l = _l;
    dl = _dl;
}

void TerrainComponent::arm(Node* target) {
    targetTf = target;
    reportedNoBall_ = false;
    selfTf = &node();
    isStartCheck = false;
    isInLeft = false;
    isInRight = false;
    displayLeave = false;
    canCheck = true;
}

float TerrainComponent::profileHeight(const std::array<float, 11>& heights, float maxHeight,
                                      float t) {
    if (t >= 1.f) return maxHeight * heights[10];
    if (t < 0.f) return maxHeight * heights[0];
    const float u = 10.f * t;
    // The ten spans lie between 11 values: t = 0.25 gives u = 2.5 and i = 2, halfway from
    // heights[2] to heights[3]. The cap at 9 keeps heights[i + 1] inside the array.
    const int i = std::min(static_cast<int>(std::floor(u)), 9);
    return maxHeight * (heights[i] + (heights[i + 1] - heights[i]) * (u - static_cast<float>(i)));
}

void TerrainComponent::setBallX(Node& ball, float x) {
    glm::vec3 p = ball.position();
    p.x = x;
    ball.setPosition(p);
}

// Only y is replaced, so the scene's movement in x and z is kept.
void TerrainComponent::setSceneY(float y) {
    Node* root = TrackBall::scene();
    if (!root) return;
    glm::vec3 p = root->position();
    p.y = y;
    root->setPosition(p);
}

// The three outputs are written only when the result is true; callers must return on false before
// using them.
bool TerrainComponent::watch(glm::vec3& p, glm::vec3& s, float& rad) const {
    if (!canCheck) return false;
    const Node* ball = targetTf.get();
    const Node* self = selfTf.get();
    if (!ball || !self) {
        // Logged once per arm(), not once per frame.
        if (!reportedNoBall_) {
            reportedNoBall_ = true;
            Log::error("track: {} '{}' was armed without a ball to watch; it does nothing",
                       typeName(), node().name());
        }
        return false;
    }
    // A ball back in its pool (dead) is nowhere on the track.
    if (!ball->activeInHierarchy()) return false;
    p = ball->position();
    s = self->position();
    rad = ball->localScale().x * ActorData::BALL_DISPLAY_RADIUS;
    return true;
}

// The hold is one-sided: with half 0.425, radius 0.3 and the piece at x = 0, a ball on the left at
// -0.5 is set to -0.725, while one at -1 is left alone.
void TerrainComponent::holdBeside(Node& ball, const glm::vec3& p, const glm::vec3& s, float half,
                                  float rad) const {
    if (isInLeft) {
        const float edge = s.x - half - rad;
        if (p.x > edge) setBallX(ball, edge);
    } else if (isInRight) {
        const float edge = s.x + half + rad;
        if (p.x < edge) setBallX(ball, edge);
    }
}
