// Sliding walls, doors, sinking pieces, knocked-away pieces, triggers and starter chains.
#include <gtest/gtest.h>

#include "game/anim/ZelTweenBezier.h"
#include "game/anim/ZelTweenRot.h"
#include "game/ball/ColliderChecker.h"
#include "game/track/objects/BeCrashFlyComponent.h"
#include "game/track/objects/DoorComponent.h"
#include "game/track/objects/DyObstaticComponent.h"
#include "game/track/objects/MoveStarterComponent.h"
#include "game/track/objects/ObstacleComponent.h"
#include "game/track/objects/SunkensComponent.h"
#include "game/track/objects/TriggerComponent.h"
#include "tests/game/track/objects/TrackBallFixture.h"

namespace {

using HazardsTest = TrackBallTest;

// A wall as the templates have it: piece / base / moving part.
ObstacleComponent* wall(int type, int speed) {
    Node* piece = Scene::get().createNode("StoneL");
    Node* part = Scene::get().createNode("shibi", Scene::get().createNode("base", piece));
    part->setLocalPosition({0.4f, 0.f, 0.f});
    auto* ob = piece->addComponent<ObstacleComponent>();
    ob->setData(speed, type);
    ob->play();
    return ob;
}

TEST_F(HazardsTest, StoneWallsSlideBackAndForthInOppositePhaseByTheirSpeed) {
    struct Case {
        int type, speed;
        float startX, legFrames;
    };
    // Record speed 2 means 1.33 legs a second: 45 frames a leg; speed 1: 60 frames.
    const Case cases[] = {{1, 2, 0.f, 60.f / 1.33f}, {2, 2, 0.8f, 60.f / 1.33f}, {1, 1, 0.f, 60.f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << " speed " << c.speed);
        ObstacleComponent* ob = wall(c.type, c.speed);
        Node* part = ob->shiBi.get();
        ASSERT_NE(part, nullptr);
        EXPECT_FLOAT_EQ(part->localPosition().x, c.startX);
        const int half = static_cast<int>(c.legFrames / 2);
        frames(half);
        EXPECT_NEAR(part->localPosition().x, 0.4f, 0.02f);
        frames(static_cast<int>(c.legFrames) - half + 1);
        EXPECT_NEAR(part->localPosition().x, 0.8f - c.startX, 0.02f);  // the far end
        frames(static_cast<int>(c.legFrames));
        EXPECT_NEAR(part->localPosition().x, c.startX, 0.02f);  // and back
    }
    // Speed 0: the wall stands at its minimum; other kinds have no moving part.
    ObstacleComponent* still = wall(2, 0);
    frames(30);
    EXPECT_EQ(still->shiBi->localPosition(), ObstacleComponent::MIN_X_DYNAMIC);
    EXPECT_EQ(wall(3, 1)->shiBi.get(), nullptr);
}

// A hazard with a trigger zone and a starter of type S on its moving part.
template <class S>
S* hazard(DyObstaticComponent*& dy, const char* trigger = "trigger", Node* parent = nullptr) {
    Node* h = Scene::get().createNode("hazard", parent);
    Node* moving = Scene::get().createNode("starter", h);
    Node* zone = Scene::get().createNode(trigger, h);
    dy = h->addComponent<DyObstaticComponent>();
    S* s = moving->addComponent<S>();
    dy->starter = s;
    dy->trigger = zone->addComponent<TriggerComponent>();
    dy->trigger->starter = s;
    s->targetPos = {0.f, 2.f, 0.f};
    s->duration = 0.5f;
    dy->setData({0.f, 0.f, -3.f}, {0.f, 0.f, 0.f});
    dy->ResetStatus();
    return s;
}

TEST_F(HazardsTest, ADoorOpensWhenTriggeredAndClosesTwoSecondsAfterItHasOpened) {
    DyObstaticComponent* dy = nullptr;
    DoorComponent* door = hazard<DoorComponent>(dy, "trigger_anniu");
    door->reCloseTime = 2;
    dy->trigger->BeTrigger();
    frames(31);
    EXPECT_FLOAT_EQ(door->node().localPosition().y, 2.f);  // open after 0.5 s
    frames(120);  // the shared timer counts 16 ms a frame: 2 s are 125 frames
    EXPECT_FLOAT_EQ(door->node().localPosition().y, 2.f);
    frames(6 + 15);
    EXPECT_NEAR(door->node().localPosition().y, 1.f, 0.2f);  // half way back
    frames(20);
    EXPECT_FLOAT_EQ(door->node().localPosition().y, 0.f);
    // The default stays open; a reset drops a pending re-close.
    door->reCloseTime = -1;
    dy->trigger->BeTrigger();
    frames(300);
    EXPECT_FLOAT_EQ(door->node().localPosition().y, 2.f);
    door->reCloseTime = 2;
    dy->trigger->BeTrigger();
    frames(40);
    dy->ResetStatus();
    frames(200);
    EXPECT_FLOAT_EQ(door->node().localPosition().y, 0.f);
}

TEST_F(HazardsTest, ALoopingSinkingPieceIsDangerousOnlyWhileItMovesOut) {
    DyObstaticComponent* dy = nullptr;
    SunkensComponent* s = hazard<SunkensComponent>(dy);
    s->isLoop = true;
    s->stopTime = 1;
    EXPECT_FALSE(s->isDown);
    dy->trigger->BeTrigger();
    EXPECT_TRUE(s->isDown);
    // Frames until `done`, at most 200; down records whether it was dangerous meanwhile.
    bool wasDown = false;
    auto until = [&](auto done) {
        wasDown = false;
        for (int f = 1; f <= 200; ++f) {
            frames(1);
            if (done()) return f;
            wasDown = wasDown || s->isDown;
        }
        return -1;
    };
    const float* y = &s->node().localPosition().y;
    EXPECT_NEAR(until([&] { return !s->isDown; }), 30, 1);  // out in 0.5 s, dangerous
    EXPECT_FLOAT_EQ(*y, 2.f);
    EXPECT_NEAR(until([&] { return *y < 2.f; }), 63, 1);  // a pause of 1 s (16 ms a frame)
    EXPECT_FALSE(wasDown);
    EXPECT_NEAR(until([&] { return *y == 0.f; }), 30, 1);  // back, harmless
    EXPECT_FALSE(wasDown);
    EXPECT_NEAR(until([&] { return s->isDown; }), 63, 1);  // the pause, then out again
    EXPECT_FALSE(wasDown);
    // Without the loop it comes back once and stays; a hidden piece shows when started.
    dy->ResetStatus();
    s->isLoop = false;
    s->isUnStartHide = true;
    dy->ResetStatus();
    EXPECT_FALSE(s->node().activeSelf());
    dy->trigger->BeTrigger();
    EXPECT_TRUE(s->node().activeSelf());
    frames(31 + 63 + 31 + 100);
    EXPECT_FLOAT_EQ(s->node().localPosition().y, 0.f);
    EXPECT_FALSE(s->isDown);
}

TEST_F(HazardsTest, ABigBallKnocksABoulderTwentyAheadAndThreeAsideAndTheNextPlacementBringsItBack) {
    DyObstaticComponent* dy = nullptr;
    MoveStarterComponent* roll = hazard<MoveStarterComponent>(dy, "trigger", root);
    Node* stone = piece("gunqiu", 1.f, -0.2f, &roll->node());
    stone->addComponent<BeCrashFlyComponent>();
    actor->data->ballSize = 2.0f;
    actor->play();
    frames(40);  // the ball (right of the stone) rolls into it
    ASSERT_EQ(go->getComponent<ColliderChecker>()->lastContact, "gunqiu");
    EXPECT_EQ(counts[Actor::OnDead], 0);
    frames(70);
    // Away from the ball: to the left, 20 ahead, and hidden where it landed.
    EXPECT_NEAR(stone->localPosition().x, -3.f, 1e-4f);
    EXPECT_NEAR(stone->localPosition().z, 20.f, 1e-4f);
    EXPECT_FALSE(stone->activeSelf());
    dy->ResetStatus();
    EXPECT_TRUE(stone->activeSelf());
    EXPECT_NEAR(stone->localPosition().z, 1.f, 1e-6f);
    EXPECT_NEAR(stone->localPosition().x, -0.2f, 1e-6f);
}

TEST_F(HazardsTest, TheFlightArcsThroughAControlPointTenHigh) {
    Node* n = Scene::get().createNode("piece", root);
    auto* fly = n->addComponent<BeCrashFlyComponent>();
    fly->BeFly({3.f, 0.f, 20.f}, true);
    auto* arc = n->getComponent<ZelTweenBezier>();
    ASSERT_NE(arc, nullptr);
    EXPECT_EQ(arc->center, glm::vec3(3.f, 10.f, 20.f));
    frames(30);
    EXPECT_NEAR(n->localPosition().y, 5.f, 0.3f);  // a quadratic arc peaks at half its control
    EXPECT_NE(n->getComponent<ZelTweenRot>(), nullptr);
}

TEST_F(HazardsTest, TriggersStartTheirChainHideWhenAskedAndComeBackAfterAReset) {
    Node* a = Scene::get().createNode("a");
    Node* b = Scene::get().createNode("b", a);
    auto* first = a->addComponent<MoveStarterComponent>();
    auto* second = b->addComponent<MoveStarterComponent>();
    first->child = second;
    first->targetPos = {1.f, 0.f, 0.f};
    second->originPos = {0.f, 1.f, 0.f};
    second->targetPos = {0.f, 1.f, 4.f};
    auto* zone = Scene::get().createNode("trigger")->addComponent<TriggerComponent>();
    zone->starter = first;
    zone->isTriggerHide = true;
    zone->ResetStatus();
    first->ResetStatus();
    zone->BeTrigger();
    EXPECT_FALSE(zone->node().activeSelf());
    frames(30);
    // Both at the same time, each from its own origin to its own target.
    EXPECT_NEAR(a->localPosition().x, 0.5f, 0.02f);
    EXPECT_NEAR(b->localPosition().z, 2.f, 0.1f);
    frames(31);
    EXPECT_FLOAT_EQ(b->localPosition().z, 4.f);
    zone->ResetStatus();
    first->ResetStatus();
    EXPECT_TRUE(zone->node().activeSelf());
    EXPECT_EQ(b->localPosition(), glm::vec3(0.f, 1.f, 0.f));
    // SetData places the first starter only, unless it is passed down the chain.
    first->SetData({false, {7.f, 0.f, 0.f}, true});
    EXPECT_FLOAT_EQ(a->localPosition().x, 7.f);
    EXPECT_EQ(b->localPosition(), glm::vec3(0.f, 1.f, 0.f));
    first->SetData({true, {5.f, 0.f, 0.f}, true});
    EXPECT_FLOAT_EQ(b->localPosition().x, 5.f);
    // A zone that stays starts its chain on every touch.
    zone->isTriggerHide = false;
    int fired = 0;
    zone->BeTriggerEvent = [&] { ++fired; };
    zone->BeTrigger();
    zone->BeTrigger();
    EXPECT_EQ(fired, 2);
    EXPECT_TRUE(zone->node().activeSelf());
}

}  // namespace
