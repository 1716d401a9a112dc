/*
 * Runs one movement step of the game at a time. The step reads the speeds from ActorData, lets
 * doGravity settle the vertical state, then turns the ball, moves it sideways, moves the scene
 * root, and ends by keeping the ball on the road.
 */
#include "game/ball/Mover.h"

#include <algorithm>
#include <glm/gtc/quaternion.hpp>

#include "engine/scene/ComponentRegistry.h"
#include "game/ball/Actor.h"
#include "game/ball/ActorData.h"
#include "game/frame/GameMgr.h"

GLOMER_REGISTER_COMPONENT(Mover)

namespace {
// Turns `n` about a world axis.
void rotateWorld(Node& n, const glm::vec3& axis, float degrees) {
    n.setRotation(glm::angleAxis(glm::radians(degrees), axis) * n.rotation());
}
}  // namespace

Mover::Mover() : gravity(ActorData::GRAVITY), gravityHole(ActorData::GRAVITY_HOLE) {
    checkTime = 2;
}

void Mover::describe(Fields& f) {
    UpdateChecker::describe(f);
    f.field("roadW", roadW);
}

void Mover::awake() {
    tf = &node();
    rigTf = node().child(0);
}

void Mover::attach(Actor* _actor) {
    actor = _actor;
    tf = &node();
    rigTf = node().child(0);
    actorTf = &node();
    sceneRoot = actor ? actor->sceneRoot() : nullptr;
    reset();
}

void Mover::reset() {
    xSpeed = ySpeed = speed = 0;
    isInHole = isInRamp = isInSky = false;
    gravity = ActorData::GRAVITY;
    gravityHole = ActorData::GRAVITY_HOLE;
}

void Mover::doUpdate() {
    if (!actor || !actor->isCanMove() || !actor->data) return;
    ActorData& data = *actor->data;
    const float r = GameMgr::GAME_UPDATE_RATE;
    speed = data.moveSpeed * r;
    xSpeed = data.xMoveSpeed * r;
    // Must come before xSpeed is used: in a hole it sets xSpeed to 0, which stops both the lean
    // and the sideways move below.
    doGravity();
    Node* self = actorTf.get();
    if (self) {
        // The ball leans into the turn; the lean adds up until the next reset.
        rotateWorld(*self, {0.f, 0.f, 1.f}, -0.5f * xSpeed);
        // The child rolls while its parent leans and steers. A speed of 10 rolls it by 5 degrees
        // and brings the world 0.1 closer.
        if (Node* ball = rigTf.get()) rotateWorld(*ball, {1.f, 0.f, 0.f}, 0.5f * speed);
        self->translate({0.004f * xSpeed, 0.f, 0.f});
    }
    float v = ySpeed * r;
    // In a hole the ball itself sinks. Clearing v then keeps the root from rising by the same
    // amount, which would count the fall twice.
    if (isInHole) {
        if (self) self->translate({0.f, v, 0.f});
        v = 0;
    }
    if (Node* root = sceneRoot.get()) root->translate({0.f, -v, -0.01f * speed});
    data.xMoveSpeed = 0;  // a steering input is used once
    limitX();
}

void Mover::doGravity() {
    Node* root = sceneRoot.get();
    const float h = root ? root->position().y : 0.f;
    // A root below 0 means the ball is above the road, since the world moves in its place. On a
    // ramp that height is wanted, so no gravity is added.
    if (h < 0 && !isInRamp) {
        isInSky = true;
        ySpeed += gravity;
    } else if (isInHole) {
        xSpeed = 0;  // no steering in a hole
        ySpeed += gravityHole;
    } else {
        isInSky = false;
        ySpeed = 0;
        // A landing step can overshoot: a root that ended at 0.03 is put back to 0 here.
        if (h > 0 && root) {
            glm::vec3 p = root->position();
            p.y = 0;
            root->setPosition(p);
        }
    }
}

void Mover::limitX() {
    Node* self = actorTf.get();
    if (!self) return;
    // A bigger ball gets a narrower range, so its edge and not its centre stops at the road's
    // edge. std::clamp needs m to be 0 or more.
    const float m = roadW - ActorData::BALL_DISPLAY_RADIUS * self->localScale().x;
    glm::vec3 p = self->position();
    const float x = std::clamp(p.x, -m, m);
    if (x != p.x) {
        p.x = x;
        self->setPosition(p);
    }
}
