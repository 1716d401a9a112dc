#include "engine/physics/Physics.h"

#include <gtest/gtest.h>

#include "engine/physics/Body.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/SphereCollider.h"
#include "engine/scene/ComponentRegistry.h"
#include "support/Fixture.h"

namespace {

// Counts the contacts its node receives, and can hide the other side on contact
// (as the ball does with a pick-up).
class Toucher : public Component {
    GLOMER_COMPONENT(Toucher)
public:
    int hits = 0;
    std::string last;
    bool hideOther = false;
    void onTriggerEnter(Collider& other) override {
        ++hits;
        last = other.node().name();
        if (hideOther) other.node().setActive(false);
    }
};
GLOMER_REGISTER_COMPONENT(Toucher)

class PhysicsTest : public WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        world = Scene::get().createNode("scene");
        ball = Scene::get().createNode("actor_1");
        ball->addComponent<Body>();
        auto* s = ball->addComponent<SphereCollider>();
        s->setRadius(0.15f);
        s->setCenter({0, 0.15f, 0});
        ballHits = ball->addComponent<Toucher>();
    }
    // A thin trigger across the road, `z` ahead of the ball.
    Toucher* gate(const std::string& name, float z) {
        Node* n = Scene::get().createNode(name, world);
        n->setLocalPosition({0, 0, z});
        auto* b = n->addComponent<BoxCollider>();
        b->setSize({2.2f, 0.2f, 0.05f});
        b->setCenter({0, 0.1f, 0});
        return n->addComponent<Toucher>();
    }
    // The world slides towards the ball, as the mover does.
    void roll(float perStep, int steps) {
        for (int i = 0; i < steps; ++i) {
            world->translate({0, 0, -perStep});
            Physics::get().step();
        }
    }
    Node* world = nullptr;
    Node* ball = nullptr;
    Toucher* ballHits = nullptr;
};

}  // namespace

TEST_F(PhysicsTest, AFastWorldCannotCarryAThinTriggerPastTheBallUnseen) {
    Toucher* g = gate("endPoint", 3.0f);
    Physics::get().step();
    roll(0.7f, 10);  // 0.7 units a step against a trigger 0.05 thick
    EXPECT_EQ(ballHits->hits, 1);
    EXPECT_EQ(ballHits->last, "endPoint");
    EXPECT_EQ(g->hits, 1);
    EXPECT_EQ(g->last, "actor_1");
    EXPECT_EQ(Physics::get().contactCount(), 0u);  // left behind
}

TEST_F(PhysicsTest, StayingInsideRaisesNothingMoreAndAPieceThatComesBackTriggersAgain) {
    Toucher* g = gate("hole", 0.05f);
    Physics::get().step();
    Physics::get().step();
    EXPECT_EQ(ballHits->hits, 1);
    EXPECT_EQ(Physics::get().contactCount(), 1u);
    g->node().setActive(false);  // given back to its pool while touching
    EXPECT_EQ(Physics::get().contactCount(), 0u);
    Physics::get().step();
    g->node().setActive(true);
    Physics::get().step();
    EXPECT_EQ(ballHits->hits, 2);
    EXPECT_EQ(g->hits, 2);
}

TEST_F(PhysicsTest, AResetOfTheWorldIsNotSweptThroughEverythingOnTheWay) {
    gate("tool1", 20.0f);
    Physics::get().step();
    world->setLocalPosition({0, 0, -40});  // far past the gate
    Physics::get().step();
    world->setLocalPosition({0, 0, 0});  // and back, as a revive does
    Physics::get().step();
    EXPECT_EQ(ballHits->hits, 0);
}

TEST_F(PhysicsTest, AHandlerThatHidesThePieceEndsTheContactSafely) {
    ballHits->hideOther = true;
    Toucher* g = gate("tool1", 1.0f);
    Toucher* behind = gate("toolX", 1.3f);
    Physics::get().step();
    roll(0.5f, 4);
    EXPECT_EQ(ballHits->hits, 2);
    EXPECT_EQ(g->hits, 0);  // hidden by the ball before it was told
    EXPECT_EQ(behind->hits, 0);
    EXPECT_FALSE(g->node().activeSelf());
    EXPECT_EQ(Physics::get().contactCount(), 0u);
}
