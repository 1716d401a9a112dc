// The set-up that the track builder performs on the pieces it places.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "game/track/objects/DyObstaticComponent.h"
#include "game/track/objects/HillComponent.h"
#include "game/track/objects/HoleComponent.h"
#include "game/track/objects/MoveStarterComponent.h"
#include "game/track/objects/MoveStaterData.h"
#include "game/track/objects/ObstacleComponent.h"
#include "game/track/objects/SliderComponent.h"
#include "game/track/objects/SunkensComponent.h"
#include "support/Fixture.h"

namespace {

// Builds bare nodes, calls the set-up methods of the track pieces directly and reads back their
// public fields and node positions. No frame is run, so only the state a piece starts from is
// checked here, not how it then acts on a ball. Several tests first set flags or positions to
// wrong values, so that a passing check proves the set-up wrote them. The ball is a plain node,
// because here the pieces only have to keep hold of it.
class TrackObjectsTest : public WorldTest {};

// What init(type, ind) must leave in a hole: the side edges l and r in x, the ball size it is
// measured against, and the five distances to its far wall.
struct HoleCase {
    int32_t type, ind;
    float l, r, selfWidth;
    std::vector<float> zLimit;
};

// Left and right holes mirror each other: type 4 is type 2 with its edges negated and swapped and
// its wall list reversed. For type 5 the index picks the side, 0 for the left and 1 for the right.
TEST_F(TrackObjectsTest, HoleGeometryFollowsRoadTypeAndIndex) {
    const std::vector<HoleCase> cases = {
        {2, 0, -1.4f, -0.15f, 2.0f, {1.9f, 1.9f, 1.9f, 1.65f, 1.57f}},
        {4, 0, 0.15f, 1.4f, 2.0f, {1.57f, 1.57f, 1.65f, 1.9f, 1.9f}},
        {5, 0, -1.4f, -0.58f, 1.5f, {1.9f, 1.9f, 1.9f, 1.65f, 1.57f}},
        {5, 1, 0.58f, 1.4f, 1.5f, {1.57f, 1.57f, 1.65f, 1.9f, 1.9f}},
        {6, 0, -0.4f, 0.4f, 1.8f, {2.7f, 2.7f, 2.7f, 2.7f, 2.7f}},
        {7, 0, -1.4f, 1.4f, 100.f, {2.7f, 2.7f, 2.7f, 2.7f, 2.7f}},
    };
    for (const HoleCase& c : cases) {
        Node* n = Scene::get().createNode("holeData");
        auto* hole = n->addComponent<HoleComponent>();
        // Set beforehand so that the last check of the loop can tell the types apart: only type 7
        // clears it, the others leave it alone.
        hole->isEnterBigHole = true;
        hole->init(c.type, c.ind);
        SCOPED_TRACE(testing::Message() << "type " << c.type << " ind " << c.ind);
        EXPECT_FLOAT_EQ(hole->l, c.l);
        EXPECT_FLOAT_EQ(hole->r, c.r);
        // The width is l - r and therefore negative, for example -0.4 - 0.4 = -0.8 for type 6.
        // Code that uses it has to allow for the sign.
        EXPECT_FLOAT_EQ(hole->width, c.l - c.r);
        EXPECT_LT(hole->width, 0.f);
        // Terrain_test shows this limit at work: for type 6 a ball of size 1.7 falls in and one of
        // 1.8, the value here, does not.
        EXPECT_FLOAT_EQ(hole->selfWidth, c.selfWidth);
        EXPECT_EQ(hole->zLimit, c.zLimit);
        EXPECT_EQ(hole->isEnterBigHole, c.type != 7);
    }
    // A road type without a hole keeps the edges and never holds the ball back.
    auto* hole = Scene::get().createNode("holeData")->addComponent<HoleComponent>();
    // The first call gives the hole edges and walls, so that the second has something to keep (l =
    // -1.4) and something to drop (zLimit and selfWidth).
    hole->init(2, 0);
    hole->init(3, 0);
    EXPECT_FLOAT_EQ(hole->l, -1.4f);
    EXPECT_TRUE(hole->zLimit.empty());
    EXPECT_FLOAT_EQ(hole->selfWidth, 0.f);
    hole->init(42, 0);
    EXPECT_FLOAT_EQ(hole->selfWidth, 0.f);
}

TEST_F(TrackObjectsTest, HoleResetForgetsTheLastBall) {
    Node* ball = Scene::get().createNode("ball");
    auto* hole = Scene::get().createNode("holeData")->addComponent<HoleComponent>();
    // A hole is used again for later placements, so marks left by the last ball would make it
    // count as entered before the new ball arrives.
    hole->isEnter = hole->isEntered = true;
    hole->isSetLR = 2;
    hole->reset(ball);
    EXPECT_FALSE(hole->isEnter);
    EXPECT_FALSE(hole->isEntered);
    EXPECT_EQ(hole->isSetLR, 0.f);
    EXPECT_EQ(hole->targetTf.get(), ball);
    EXPECT_EQ(hole->selfTf.get(), &hole->node());
}

TEST_F(TrackObjectsTest, TerrainPiecesArmWithTheirDimensions) {
    Node* ball = Scene::get().createNode("ball");
    auto* hill = Scene::get().createNode("hill")->addComponent<HillComponent>();
    hill->reset(ball, 2);
    EXPECT_FLOAT_EQ(hill->w, 1.5f);
    EXPECT_FLOAT_EQ(hill->wHalf, 0.75f);
    EXPECT_FLOAT_EQ(hill->l, 1.64f);
    EXPECT_TRUE(hill->canCheck);
    EXPECT_EQ(hill->targetTf.get(), ball);

    // An unknown type is logged and the previous dimensions stay.
    hill->isStartCheck = hill->isInLeft = true;
    // Disarmed by hand, to show that reset arms the hill again even when it does not know the
    // type.
    hill->canCheck = false;
    hill->reset(ball, 9);
    EXPECT_FLOAT_EQ(hill->l, 1.64f);
    EXPECT_FALSE(hill->isStartCheck);
    EXPECT_FALSE(hill->isInLeft);
    EXPECT_TRUE(hill->canCheck);
    // Asserted, not merely expected, because the next line takes the last element, which an empty
    // list does not have.
    ASSERT_FALSE(Log::errors().empty());
    EXPECT_NE(Log::errors().back().find("錯誤"), std::string::npos);

    auto* slider = Scene::get().createNode("slider")->addComponent<SliderComponent>();
    slider->isCrashed = true;
    slider->reset(ball, 1);
    EXPECT_FLOAT_EQ(slider->wHalf, 0.425f);
    EXPECT_FLOAT_EQ(slider->l, 1.94f);
    EXPECT_FALSE(slider->isCrashed);
}

TEST_F(TrackObjectsTest, WallsFindTheirMovingPartAndStartAtTheirEnd) {
    struct Case {
        int32_t speed, type;
        float legsPerSecond, startX;
    };
    // The speed is an index, not a rate: 2 gives 1.33 legs per second. Type 2 starts at 0.8 when
    // it moves, but at 0 when its speed is 0.
    for (const Case& c :
         std::vector<Case>{{2, 1, 1.33f, 0.f}, {1, 2, 1.f, 0.8f}, {0, 2, 0.f, 0.f}}) {
        Node* wall = Scene::get().createNode("shibi");
        Node* body = Scene::get().createNode("body", wall);
        Node* part = Scene::get().createNode("part", body);
        // 0.4 is neither of the two start positions, so a part found at 0 or 0.8 must have been
        // moved there.
        part->setLocalPosition({0.4f, 0.f, 0.f});
        auto* ob = wall->addComponent<ObstacleComponent>();
        ob->setData(c.speed, c.type);
        ob->play();
        EXPECT_FLOAT_EQ(ob->speed, c.legsPerSecond);
        EXPECT_EQ(ob->shiBi.get(), part);
        EXPECT_FLOAT_EQ(part->localPosition().x, c.startX);
    }
    // Other obstacles have no moving part and are left as they are.
    Node* wood = Scene::get().createNode("ob");
    Node* body = Scene::get().createNode("body", wood);
    Node* part = Scene::get().createNode("part", body);
    part->setLocalPosition({0.4f, 0.f, 0.f});
    auto* ob = wood->addComponent<ObstacleComponent>();
    // The same tree and the same speed 0 as the last wall above, whose part went to 0. Here the
    // part has to stay at 0.4.
    ob->setData(0, 3);
    ob->play();
    EXPECT_FALSE(ob->shiBi);
    EXPECT_FLOAT_EQ(part->localPosition().x, 0.4f);
}

TEST_F(TrackObjectsTest, HazardPlacesItsStarterAndTriggerAndResetsTheChain) {
    Node* hazard = Scene::get().createNode("dyob");
    Node* moving = Scene::get().createNode("mover", hazard);
    Node* inner = Scene::get().createNode("inner", moving);
    Node* zone = Scene::get().createNode("trigger", hazard);
    auto* first = moving->addComponent<MoveStarterComponent>();
    auto* second = inner->addComponent<SunkensComponent>();
    // ResetStatus returns a node to its originPos. Both links get different values, so a mix-up
    // between them would show.
    second->originPos = {0.f, -1.f, 0.f};
    second->isUnStartHide = true;
    second->isDown = true;
    first->child = second;
    first->originPos = {0.f, 0.5f, 0.f};
    auto* trigger = zone->addComponent<TriggerComponent>();
    // Switched off, as after use, so that the reset has to switch it on again.
    zone->setActive(false);
    auto* dy = hazard->addComponent<DyObstaticComponent>();
    dy->starter = first;
    dy->trigger = trigger;

    // The first vector places the trigger, the second the starter.
    dy->setData({0.f, 0.f, -4.f}, {0.3f, 0.f, 1.f});
    EXPECT_EQ(zone->localPosition(), glm::vec3(0.f, 0.f, -4.f));
    EXPECT_EQ(moving->localPosition(), glm::vec3(0.3f, 0.f, 1.f));
    // The data goes to the first starter only.
    EXPECT_FALSE(second->hasData);

    // The reset puts the starter back at its originPos, (0, 0.5, 0), and so discards the (0.3, 0,
    // 1) from setData. A position that is to last must be set after the reset.
    dy->ResetStatus();
    EXPECT_TRUE(zone->activeSelf());
    EXPECT_EQ(moving->localPosition(), glm::vec3(0.f, 0.5f, 0.f));
    EXPECT_EQ(inner->localPosition(), glm::vec3(0.f, -1.f, 0.f));
    EXPECT_FALSE(inner->activeSelf());
    EXPECT_FALSE(second->isDown);
}

TEST_F(TrackObjectsTest, MoveDataIsHandedDownTheChainWhenAsked) {
    Node* a = Scene::get().createNode("a");
    Node* b = Scene::get().createNode("b", a);
    auto* sa = a->addComponent<MoveStarterComponent>();
    auto* sb = b->addComponent<MoveStarterComponent>();
    sa->child = sb;
    // The last flag chooses local positions. Since b hangs under a, equal local positions put b at
    // (2, 4, 6) in the world.
    sa->SetData(MoveStaterData{true, {1.f, 2.f, 3.f}, true});
    EXPECT_EQ(a->localPosition(), glm::vec3(1.f, 2.f, 3.f));
    EXPECT_EQ(b->localPosition(), glm::vec3(1.f, 2.f, 3.f));
    // World positions: the child lands at the same world point as the parent.
    sa->SetData(MoveStaterData{true, {5.f, 0.f, 0.f}, false});
    EXPECT_EQ(a->position(), glm::vec3(5.f, 0.f, 0.f));
    // This needs the parent moved before the child. Placed first, b would be carried along by a's
    // move from (1, 2, 3) and end at (9, -2, -3).
    EXPECT_EQ(b->position(), glm::vec3(5.f, 0.f, 0.f));
}

}  // namespace
