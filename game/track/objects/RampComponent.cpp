/*
 * Follows the ball over a ramp frame by frame. reset() sets the size and arms the watch; update()
 * then waits for the ball to pass the start and decides once whether it is left, right or on the
 * ramp. From the next frame on it either holds the ball beside the ramp or lowers the scene in
 * proportion to the way covered. Passing the end disarms the piece until the next reset().
 */
#include "game/track/objects/RampComponent.h"

#include "engine/scene/ComponentRegistry.h"
#include "game/ball/Actor.h"
#include "game/device/SoundManager.h"
#include "game/device/SoundType.h"
#include "game/track/objects/TrackBall.h"

GLOMER_REGISTER_COMPONENT(RampComponent)

void RampComponent::init() {
    // The leave sound is due at 1.45 of the 1.8 units, 0.35 before the end.
    setSize(0.85f, 0.72f, 1.8f, 1.45f);
}

void RampComponent::reset(Node* _targetTf) {
    init();
    arm(_targetTf);
}

void RampComponent::displayLeaveRamp() {
    SoundManager::inst().PlaySe(SoundType::Jump);
}

void RampComponent::update() {
    glm::vec3 p, s;
    float rad = 0;
    if (!watch(p, s, rad)) return;
    Node& ball = *targetTf.get();
    Actor* actor = TrackBall::actor();
    if (!isStartCheck) {
        if (p.z <= s.z) return;
        isStartCheck = true;
        if (p.x < s.x - wHalf)
            isInLeft = true;
        else if (p.x > s.x + wHalf)
            isInRight = true;
        else if (actor)
            actor->enterRamp();
        return;
    }
    if (!displayLeave && p.z > s.z + dl) {
        displayLeave = true;
        displayLeaveRamp();
    }
    if (p.z > s.z + l) {
        canCheck = false;
        if (actor) actor->leaveRamp();
    }
    if (isInLeft || isInRight) {
        holdBeside(ball, p, s, wHalf, rad);
        return;
    }
    // The ball's centre counts here, not its rim: on a ramp at x = 0 it falls once it is beyond
    // 0.425 to either side.
    if (p.x < s.x - wHalf || p.x > s.x + wHalf) {
        // Steered off a side: it falls, and is beside the ramp from now on.
        (p.x < s.x - wHalf ? isInLeft : isInRight) = true;
        if (actor) actor->leaveRamp();
        displayLeaveRamp();
        return;
    }
    // The rise is linear: 0.9 units past the start, half of 1.8, the scene stands at y = -0.36.
    setSceneY(-((p.z - s.z) / l * h));
}
