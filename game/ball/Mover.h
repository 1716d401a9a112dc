#pragma once
// Moves the world past the ball in fixed steps, every second frame while open:
// the scene root slides towards -z by 0.01 x speed per step and rises while the
// ball falls; only steering and sinking into a hole move the ball's own node.
// The steps use no frame time, so the speed of play follows the frame rate.
#include "engine/scene/Ref.h"
#include "game/frame/UpdateChecker.h"

class Actor;

class Mover : public UpdateChecker {
    GLOMER_COMPONENT(Mover)
public:
    Mover();

    float speed = 0;
    Ref<Node> tf;
    Ref<Node> rigTf;
    float xSpeed = 0;
    float gravity;
    float gravityHole;
    float ySpeed = 0;
    Actor* actor = nullptr;
    Ref<Node> actorTf;
    bool isInHole = false;
    bool isInRamp = false;
    bool isInSky = false;
    float roadW = 1.1f;
    // The scene root that the world moves by.
    Ref<Node> sceneRoot;

    void describe(Fields& f) override;
    void awake() override;

    bool isInGround() const { return !isInHole && !isInSky; }

    void attach(Actor* _actor);
    void reset();
    void doUpdate() override;
    void doGravity();
    void limitX();
};
