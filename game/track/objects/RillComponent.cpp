/*
 * Lifts the ball over the bridge by lowering the scene along a height profile. reset() arms the
 * watch, and lateUpdate() waits for the ball to pass the start, calls enter() once and then sets
 * the height from the ball's progress in z. There is no test of x, so a ball at any x is lifted.
 */
#include "game/track/objects/RillComponent.h"

#include "engine/core/Log.h"
#include "engine/scene/ComponentRegistry.h"
#include "game/ball/Actor.h"
#include "game/track/objects/TerrainComponent.h"
#include "game/track/objects/TrackBall.h"

GLOMER_REGISTER_COMPONENT(RillComponent)

void RillComponent::reset(Node* _targetTf) {
    targetTf = _targetTf;
    reportedNoBall_ = false;
    isStartCheck = false;
    l = LENGTH;
    selfTf = &node();
    canCheck = true;
}

// A progress of 0.25 falls halfway between the values 0.5 and 0.75, so the height is 0.625 * 1.8 =
// 1.125.
float RillComponent::getHeight(float progress) const {
    return TerrainComponent::profileHeight(heights, MAX_HEIGHT, progress);
}

void RillComponent::enter() {
    if (Actor* a = TrackBall::actor()) a->enterRill();
}

void RillComponent::leave() {
    // The ball has nothing to do when it leaves the bridge: the world is back at 0.
}

void RillComponent::lateUpdate() {
    if (!canCheck) return;
    Actor* actor = TrackBall::actor();
    // A dead ball ends the watch from the next frame on; the present frame is still worked
    // through.
    if (actor && actor->isDead) canCheck = false;
    const Node* ball = targetTf.get();
    const Node* self = selfTf.get();
    if (!ball || !self) {
        if (!reportedNoBall_) {
            reportedNoBall_ = true;
            Log::error("track: the rill '{}' was armed without a ball to watch; it does nothing",
                       node().name());
        }
        return;
    }
    if (!ball->activeInHierarchy()) return;
    const glm::vec3 p = ball->position();
    const glm::vec3 s = self->position();
    if (!isStartCheck) {
        if (p.z <= s.z) return;
        isStartCheck = true;
        enter();
    }
    // The last frame on the bridge seldom falls exactly on its end: at progress 0.98 the height is
    // still about 0.11. The scene is therefore put at 0 here.
    if (p.z - s.z > l) {
        TerrainComponent::setSceneY(0.f);
        canCheck = false;
        leave();
        return;
    }
    TerrainComponent::setSceneY(-getHeight((p.z - s.z) / l));
}
