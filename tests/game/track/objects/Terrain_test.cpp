// Ramps, hills, sliders, rills and holes against the ball: the world's height and hold-back,
// where the ball is held, and what the ball controller is told.
#include <gtest/gtest.h>

#include "game/ball/ColliderChecker.h"
#include "game/ball/Mover.h"
#include "game/track/objects/HillComponent.h"
#include "game/track/objects/HoleComponent.h"
#include "game/track/objects/RampComponent.h"
#include "game/track/objects/RillComponent.h"
#include "game/track/objects/SliderComponent.h"
#include "tests/game/track/objects/TrackBallFixture.h"

namespace {

class TerrainTest : public TrackBallTest {
protected:
    // The world rolled so that the ball stands `d` beyond the start of a piece at z = 2.
    void at(float d) {
        root->setPosition({0.f, root->position().y, -(2.f + d)});
        frames(1);
    }
    template <class T>
    T* place(const char* name, float x = 0.f) {
        Node* n = Scene::get().createNode(name, root);
        n->setLocalPosition({x, 0.f, 2.f});
        return n->addComponent<T>();
    }
    Mover& mover() { return *go->getComponent<Mover>(); }
    float sceneY() const { return root->position().y; }
    void ballX(float x) { go->setPosition({x, 0.f, 0.f}); }
    void size(float s) { go->setLocalScale({s, s, s}); }
};

TEST_F(TerrainTest, ARampLiftsTheWorldLinearlyAndLetsTheBallFallAtItsEnd) {
    place<RampComponent>("ramp1")->reset(go);
    at(0.01f);
    EXPECT_TRUE(mover().isInRamp);
    at(0.9f);
    EXPECT_NEAR(sceneY(), -0.36f, 1e-5f);  // half way: 0.9 / 1.8 x 0.72
    at(1.81f);
    EXPECT_FALSE(mover().isInRamp);
    EXPECT_NEAR(sceneY(), -0.72f, 0.01f);
}

TEST_F(TerrainTest, ABallBesideARampIsHeldBesideItForItsWholeLength) {
    auto* ramp = place<RampComponent>("ramp1", 0.3f);
    ramp->reset(go);
    size(2.f);  // radius 0.3
    ballX(0.3f - 0.425f - 0.5f);
    at(0.01f);
    EXPECT_TRUE(ramp->isInLeft);
    EXPECT_FALSE(mover().isInRamp);
    for (float d : {0.3f, 0.9f, 1.7f}) {
        ballX(0.3f);  // steering onto it
        at(d);
        EXPECT_NEAR(go->position().x, 0.3f - 0.725f, 1e-5f) << d;
        EXPECT_EQ(sceneY(), 0.f);
    }
    // A ball on it that steers off a side falls: the ramp lets go.
    ramp->canCheck = false;
    auto* other = place<RampComponent>("ramp1");
    root->setPosition({0.f, 0.f, 0.f});
    other->reset(go);
    size(1.f);
    ballX(0.f);
    at(0.01f);
    ASSERT_TRUE(mover().isInRamp);
    ballX(0.5f);
    at(0.5f);
    EXPECT_FALSE(mover().isInRamp);
    EXPECT_TRUE(other->isInRight);
}

TEST_F(TerrainTest, APieceArmedWithoutABallSaysSoOnceAndDoesNothing) {
    place<RampComponent>("ramp1")->reset(nullptr);
    place<RillComponent>("xiaoHeCol")->reset(nullptr);
    Log::clearErrors();
    at(0.5f);
    at(0.9f);
    EXPECT_EQ(Log::errorCount(), 2u);
    EXPECT_EQ(sceneY(), 0.f);
    EXPECT_FALSE(mover().isInRamp);
}

TEST_F(TerrainTest, TheRillFollowsItsArch) {
    place<RillComponent>("xiaoHeCol")->reset(go);
    struct Case {
        float share, y;
    };
    // 65 %: -1.8 x (1.0 + (0.85 - 1.0) x 0.5) = -1.665; the peak 1.8 at 60 %.
    for (const Case& c : {Case{0.3f, -1.8f * 0.75f}, Case{0.6f, -1.8f}, Case{0.65f, -1.665f}}) {
        at(c.share * 3.4f);
        EXPECT_NEAR(sceneY(), c.y, 1e-4f) << c.share;
    }
    at(3.5f);
    EXPECT_EQ(sceneY(), 0.f);
    auto* rill = root->findChild("xiaoHeCol")->getComponent<RillComponent>();
    EXPECT_FALSE(rill->canCheck);
    EXPECT_FLOAT_EQ(rill->getHeight(1.2f), 0.f);
    EXPECT_FLOAT_EQ(rill->getHeight(-0.1f), 0.f);
}

TEST_F(TerrainTest, AHillKillsASmallBallCostsABigOneBlocksAndHoldsOneBesideIt) {
    place<HillComponent>("hill1")->reset(go, 1);
    at(0.01f);
    EXPECT_EQ(counts[Actor::OnDead], 1);

    TearDown();
    SetUp();
    counts.clear();
    place<HillComponent>("hill1")->reset(go, 1);
    actor->data->ballSize = 2.0f;
    game().score = 1000;
    at(0.01f);
    EXPECT_EQ(counts[Actor::OnDead], 0);
    EXPECT_EQ(game().score, 500);

    TearDown();
    SetUp();
    counts.clear();
    auto* hill = place<HillComponent>("hill2");
    hill->reset(go, 2);
    ballX(0.9f);
    at(0.01f);
    EXPECT_TRUE(hill->isInRight);
    ballX(0.f);
    at(0.8f);
    EXPECT_NEAR(go->position().x, 0.75f + 0.15f, 1e-5f);
    EXPECT_EQ(counts[Actor::OnDead], 0);
}

TEST_F(TerrainTest, ASliderCarriesASquareBallAndHurtsOneThatOverlapsARail) {
    auto* slider = place<SliderComponent>("slider1");
    slider->reset(go, 1);
    at(0.01f);
    EXPECT_TRUE(mover().isInRamp);
    at(0.97f);
    EXPECT_NEAR(sceneY(), -0.65f, 1e-4f);  // the top at half way
    ballX(0.4f);                           // held inside the rails
    at(1.f);
    EXPECT_NEAR(go->position().x, 0.425f - 0.15f, 1e-5f);
    at(2.f);
    EXPECT_FALSE(mover().isInRamp);

    root->setPosition({0.f, 0.f, 0.f});
    slider->reset(go, 1);
    game().score = 1000;
    ballX(0.35f);  // overlaps the right rail
    at(0.01f);
    EXPECT_TRUE(slider->isCrashed);
    EXPECT_EQ(game().score, 500);
    EXPECT_EQ(counts[Actor::OnDead], 0);
}

class HoleTest : public TerrainTest {
protected:
    // A hole of road type `type` with its trigger, `z` ahead under the scene root.
    HoleComponent* hole(int type, float z = 1.f) {
        Node* data = Scene::get().createNode("holeData", root);
        data->setLocalPosition({0.f, 0.f, z});
        piece("hole", 0.f, 0.f, data);
        auto* h = data->addComponent<HoleComponent>();
        h->init(type, 0);
        h->reset(go);
        return h;
    }
    void touch(HoleComponent* h) {
        go->getComponent<ColliderChecker>()->onTriggerEnter(
            *h->node().child(0)->getComponent<Collider>());
    }
};

TEST_F(HoleTest, AMiddleHoleSwallowsABallOfOnePointSevenNotOnePointEight) {
    for (const auto& [ballSize, falls] : {std::pair{1.7f, true}, {1.8f, false}}) {
        HoleComponent* h = hole(6);
        actor->data->ballSize = ballSize;
        touch(h);
        EXPECT_EQ(mover().isInHole, falls) << ballSize;
        EXPECT_EQ(h->isEnter, falls) << ballSize;
        EXPECT_EQ(actor->holeCom.get() == h, falls) << ballSize;
        touch(h);  // entered once per placement
        mover().isInHole = false;
    }
}

TEST_F(HoleTest, TheBigHoleIsPassedOnlyAfterAButton) {
    HoleComponent* h = hole(7);
    actor->data->ballSize = 1.99f;
    touch(h);
    EXPECT_TRUE(mover().isInHole);  // no size rolls over it

    HoleComponent* jumped = hole(7, 4.f);
    mover().isInHole = false;
    go->getComponent<ColliderChecker>()->onTriggerEnter(
        *piece("trigger_anniu", 2.f)->getComponent<Collider>());
    ASSERT_TRUE(actor->isClickBtn);
    touch(jumped);
    EXPECT_FALSE(mover().isInHole);
    EXPECT_TRUE(jumped->isEnterBigHole);
    EXPECT_FALSE(jumped->isEnter);
    EXPECT_FALSE(actor->isClickBtn);
    // The ball leaps: it rises first, then lands beyond the gap (2.7 long) with the world back
    // at the ground.
    actor->play();
    frames(8);
    EXPECT_LT(sceneY(), -0.3f);
    frames(22);
    EXPECT_EQ(sceneY(), 0.f);
    EXPECT_FALSE(mover().isInSky);
    EXPECT_GT(-root->position().z, 3.0f);
}

TEST_F(HoleTest, ABallInALeftHoleIsPulledOffTheEdgeAndStoppedByTheFarWall) {
    HoleComponent* h = hole(2, 2.f);
    size(0.2f / 0.15f);  // radius 0.2
    ballX(-1.3f);
    touch(h);
    ASSERT_TRUE(h->isEnter);
    // The ball is 2 beyond the hole's z; the far wall at 1.9 - 0.2 = 1.7 pushes the world back.
    root->setPosition({0.f, 0.f, -4.f});
    frames(1);
    EXPECT_EQ(h->isSetLR, 1.f);
    EXPECT_NEAR(h->tweenToX, -1.2f, 1e-6f);
    EXPECT_NEAR(h->node().position().z, -1.7f, 1e-4f);
    frames(30);
    EXPECT_NEAR(go->position().x, -1.2f, 1e-3f);
    // A far-wall list too short for its kind is logged once and holds nothing back.
    HoleComponent* odd = hole(2, 2.f);
    odd->zLimit = {1.9f};
    odd->isEnter = true;
    h->isEnter = false;
    root->setPosition({0.f, 0.f, -4.f});
    Log::clearErrors();
    frames(3);
    EXPECT_EQ(Log::errorCount(), 1u);
    EXPECT_NEAR(root->position().z, -4.f, 1e-5f);
}

}  // namespace
