/*
 * Judges the ball once, in the first frame that finds it beyond the hill's z: within wHalf of the
 * centre it crashes, otherwise its side is remembered. Later frames keep it beside the hill
 * through holdBeside.
 */
#include "game/track/objects/HillComponent.h"

#include "engine/core/Log.h"
#include "engine/scene/ComponentRegistry.h"
#include "game/ball/Actor.h"
#include "game/track/objects/TrackBall.h"

GLOMER_REGISTER_COMPONENT(HillComponent)

void HillComponent::init(int32_t type) {
    switch (type) {
        case 1:
            setSize(1.2f, 0.52f, 1.3f, 1.3f);
            break;
        case 2:
            setSize(1.5f, 0.52f, 1.64f, 1.64f);
            break;
        default:
            Log::error("錯誤: hill type {} has no dimensions", type);
            break;
    }
}

void HillComponent::reset(Node* _targetTf, int32_t type) {
    init(type);
    arm(_targetTf);
}

void HillComponent::update() {
    glm::vec3 p, s;
    float rad = 0;
    if (!watch(p, s, rad)) return;
    if (!isStartCheck) {
        if (p.z <= s.z) return;
        isStartCheck = true;
        // For a hill at x 2 with wHalf 0.5, a ball at 1.4 passes on the left and one at 2.6 on the
        // right; from 1.5 to 2.5, ends included, it crashes.
        if (p.x < s.x - wHalf) {
            isInLeft = true;
        } else if (p.x > s.x + wHalf) {
            isInRight = true;
        } else if (Actor* actor = TrackBall::actor()) {
            actor->crashHill(p.x, p.y, p.z);
        }
        return;
    }
    if (p.z > s.z + l) canCheck = false;
    holdBeside(*targetTf.get(), p, s, wHalf, rad);
}
