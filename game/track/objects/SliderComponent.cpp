/*
 * Decides once, in the frame the ball passes the start, whether it goes by on the left or right,
 * rides the rail or hits its edge. Later frames hold a passing ball outside, and keep any other
 * between the rail's bounds while the profile sets the scene's height. reset() must come first, as
 * it sets the size and arms the watch.
 */
#include "game/track/objects/SliderComponent.h"

#include "engine/core/Log.h"
#include "engine/scene/ComponentRegistry.h"
#include "game/ball/Actor.h"
#include "game/ball/ActorData.h"
#include "game/track/objects/TrackBall.h"

GLOMER_REGISTER_COMPONENT(SliderComponent)

void SliderComponent::init(int32_t type) {
    if (type != 1) {
        Log::error("錯誤: slider type {} has no dimensions", type);
        return;
    }
    setSize(0.85f, 0.f, 1.94f, 0.f);
    heights = hs;
}

void SliderComponent::reset(Node* _targetTf, int32_t type) {
    init(type);
    arm(_targetTf);
    isCrashed = false;
}

void SliderComponent::update() {
    glm::vec3 p, s;
    float rad = 0;
    if (!watch(p, s, rad)) return;
    Node& ball = *targetTf.get();
    Actor* actor = TrackBall::actor();
    if (!isStartCheck) {
        if (p.z <= s.z) return;
        isStartCheck = true;
        // With a radius of 0.3 and the slider at x = 0, a ball beyond 0.825 passes by, one within
        // 0.125 rides, and one in between hits the edge.
        if (p.x < s.x - wHalf - wSideL - rad) {
            isInLeft = true;
        } else if (p.x > s.x + wHalf + wSideR + rad) {
            isInRight = true;
        } else if (s.x - wHalf + rad <= p.x && p.x <= s.x + wHalf - rad) {
            if (actor) {
                if (actor->data && actor->data->ballSize > CollideSize)
                    actor->crashSlider(p.x, p.y, p.z);
                actor->enterSlider();
            }
        } else {
            // A crash sets no side, so if the watch goes on the ball is treated as a rider from
            // the next frame.
            if (actor) actor->crashSlider(p.x, p.y, p.z);
            isCrashed = true;
        }
        return;
    }
    // The frame that passes the end still runs on: for a ball within the bounds, a progress above
    // 1 reads the profile's last value and sets the scene to 0.
    if (p.z > s.z + l) {
        canCheck = false;
        if (actor) actor->leaveSlider();
    }
    if (isInLeft || isInRight) {
        holdBeside(ball, p, s, wHalf, rad);
        return;
    }
    if (p.x < s.x - wHalf + rad)
        setBallX(ball, s.x - wHalf + rad);
    else if (p.x > s.x + wHalf - rad)
        setBallX(ball, s.x + wHalf - rad);
    else
        setSceneY(-profileHeight(heights, MAX_HEIGHT, (p.z - s.z) / l));
}
