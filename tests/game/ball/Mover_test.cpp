// Movement and steering: fixed steps every second frame, steering, the track edges,
// falling, holes and the depth check, the drag input, the rotation lock.
#include "game/ball/Mover.h"

#include <gtest/gtest.h>

#include <cmath>
#include <glm/gtc/quaternion.hpp>

#include "game/ball/GameInput.h"
#include "game/ball/RotLocker.h"
#include "game/ball/YAxieChecker.h"
#include "game/track/objects/HoleComponent.h"
#include "tests/game/ball/BallFixture.h"

namespace {

class MoverTest : public BallTest {
protected:
    void SetUp() override {
        BallTest::SetUp();
        ball->play();
    }
    void TearDown() override {
        GameMgr::GAME_UPDATE_RATE = 1.0f;  // a test may slow the game down
        BallTest::TearDown();
    }
    Mover& mover() { return *go->getComponent<Mover>(); }
};

TEST_F(MoverTest, TheWorldComesTowardsTheBall7Point2UnitsASecondAtDifficultyOne) {
    frames(1);
    EXPECT_EQ(root->position().z, 0.f);  // every second frame
    frames(1);
    EXPECT_NEAR(root->position().z, -0.24f, 1e-6f);
    // The ball rolls: 0.5 x 24 degrees a step about x.
    EXPECT_NEAR(glm::degrees(glm::angle(go->child(0)->rotation())), 12.f, 1e-3f);
    frames(58);
    EXPECT_NEAR(root->position().z, -7.2f, 1e-4f);
    EXPECT_EQ(go->position().z, 0.f);  // the ball itself stays
}

TEST_F(MoverTest, SlowMotionHalvesTheWorldsStepSteeringAndFalling) {
    root->setPosition({0.f, -1.f, 0.f});
    ball->data->xMoveSpeed = 10.f;
    GameMgr::GAME_UPDATE_RATE = 0.5f;
    frames(2);
    EXPECT_NEAR(root->position().z, -0.12f, 1e-6f);
    EXPECT_NEAR(go->position().x, 0.02f, 1e-6f);
    // ySpeed -0.03 after one step, applied at half rate.
    EXPECT_NEAR(mover().ySpeed, -0.03f, 1e-7f);
    EXPECT_NEAR(root->position().y, -1.f + 0.015f, 1e-6f);
}

TEST_F(MoverTest, ASteeringInputIsUsedOnceAndTheBallLeansIntoIt) {
    ball->data->xMoveSpeed = 2.f;  // one pixel of drag
    frames(2);
    EXPECT_NEAR(go->position().x, 0.008f, 1e-7f);
    EXPECT_EQ(ball->data->xMoveSpeed, 0.f);
    // Leaning 1 degree about z: the node's x axis tips down by sin(1 degree).
    EXPECT_NEAR(go->right().y, -std::sin(glm::radians(1.f)), 1e-5f);
    frames(2);
    EXPECT_NEAR(go->position().x, 0.008f, 1e-7f);
    // The lean adds up over the steps.
    ball->data->xMoveSpeed = 2.f;
    frames(2);
    EXPECT_NEAR(go->right().y, -std::sin(glm::radians(2.f)), 1e-5f);
}

TEST_F(MoverTest, TheBallStaysOnTheTrackAtEverySize) {
    for (const auto& [size, edge] : {std::pair{1.0f, 0.95f}, {2.039886f, 0.7940171f}}) {
        go->setLocalScale(glm::vec3(size));
        for (const float dir : {1.f, -1.f}) {
            ball->data->xMoveSpeed = dir * 1000.f;
            frames(2);
            EXPECT_NEAR(go->position().x, dir * edge, 1e-6f) << size;
        }
    }
}

TEST_F(MoverTest, ABallLeavingARampFallsUntilTheWorldIsBackAtGroundLevel) {
    root->setPosition({0.f, -1.f, 0.f});
    frames(2);
    EXPECT_TRUE(mover().isInSky);
    EXPECT_FLOAT_EQ(mover().ySpeed, -0.03f);
    int steps = 1;
    while (root->position().y < 0.f && steps < 100) {
        frames(2);
        ++steps;
    }
    // Eight steps rise 0.03 x (1 + ... + 8) = 1.08 >= 1; the next one lands.
    EXPECT_EQ(steps, 8);
    frames(2);
    EXPECT_EQ(root->position().y, 0.f);
    EXPECT_EQ(mover().ySpeed, 0.f);
    EXPECT_FALSE(mover().isInSky);
    // On a ramp the world may stay low: no gravity there.
    root->setPosition({0.f, -0.5f, root->position().z});
    ball->enterRamp();
    frames(4);
    EXPECT_EQ(root->position().y, -0.5f);
    ball->leaveRamp();
}

TEST_F(MoverTest, InAHoleDragsDoNothingAndTheBallSinksUntilTheDepthCheckKillsIt) {
    Node* holeNode = Scene::get().createNode("holeData", root);
    auto* hole = holeNode->addComponent<HoleComponent>();
    hole->init(6, 0);
    ball->enterHole(hole);
    ball->data->xMoveSpeed = 20.f;
    frames(2);
    EXPECT_EQ(go->position().x, 0.f);
    EXPECT_NEAR(go->position().y, -0.01f, 1e-7f);
    frames(2);
    EXPECT_NEAR(go->position().y, -0.03f, 1e-7f);  // 0.01 x n at the n-th step
    int frame = 4;
    while (counts[Actor::OnDead] == 0 && frame < 600) {
        frames(1);
        ++frame;
    }
    EXPECT_EQ(counts[Actor::OnDead], 1);
    // Step 20 reaches -2.1 (0.01 x 20 x 21 / 2); the check runs every fourth frame.
    EXPECT_EQ(frame, 40);
}

TEST_F(MoverTest, NothingMovesOnceTheMoverIsStopped) {
    EventBroader::inst().BroadEvent("TEST_STOP");
    ball->data->xMoveSpeed = 5.f;
    frames(6);
    EXPECT_EQ(root->position(), glm::vec3(0.f));
    EXPECT_EQ(go->position().x, 0.f);
}

using GameInputTest = WorldTest;

TEST_F(GameInputTest, SmallMovesAddUpUntilTheyPassHalfAUnitAndAreReportedDoubled) {
    std::vector<float> moves;
    EventBroader::inst().AddEvent(GameInput::ON_X_CHANGE,
                                  EventBroader::Listener([&](const std::any& p) {
                                      moves.push_back(std::any_cast<float>(p));
                                  }));
    GameInput in;
    in.mouseMove(10.f, 0.f);  // not down: nothing
    in.mouseDown(100.f, 500.f);
    in.mouseMove(100.4f, 500.f);
    EXPECT_TRUE(moves.empty());
    in.mouseMove(100.7f, 500.f);
    ASSERT_EQ(moves.size(), 1u);
    EXPECT_NEAR(moves[0], 1.4f, 1e-5f);
    in.mouseMove(99.f, 500.f);
    EXPECT_NEAR(moves[1], -3.4f, 1e-5f);
    in.mouseUp();
    in.mouseMove(200.f, 500.f);
    EXPECT_EQ(moves.size(), 2u);
}

TEST_F(MoverTest, ALockedNodeKeepsItsAnglesWhileTheBallRolls) {
    Node* still = go->findChild("eff_noRotation");
    auto* lock = still->addComponent<RotLocker>();
    ball->data->xMoveSpeed = 30.f;
    frames(10);
    ASSERT_GT(std::fabs(go->right().y), 0.1f);  // the ball leans
    EXPECT_NEAR(std::fabs(glm::dot(still->rotation(), glm::quat(1.f, 0.f, 0.f, 0.f))), 1.f, 1e-5f);
    lock->space = 1;
    lock->rotation = {0.f, 90.f, 0.f};
    frames(1);
    EXPECT_NEAR(still->localEulerAngles().y, 90.f, 1e-3f);
}

}  // namespace
