// Contact dispatch by name, the contact point, knocked-away pieces, and the magnet's reach.
#include "game/ball/ColliderChecker.h"

#include <gtest/gtest.h>

#include "engine/render/MeshRenderer.h"
#include "game/anim/ZelTweenBezier.h"
#include "game/ball/AbsorbComponent.h"
#include "game/track/objects/BeCrashFlyComponent.h"
#include "game/track/objects/CoinComponent.h"
#include "game/track/objects/HoleComponent.h"
#include "game/track/objects/SceneObjComponent.h"
#include "game/track/objects/TriggerComponent.h"
#include "tests/game/ball/BallFixture.h"

namespace {

// Calls the checker directly, so most tests need no overlap and the distance of a piece does not
// matter to them. The checker component is not added by makeActorNode: it is there only once the
// ball has been attached, and checker() dereferences it without a test.
class ColliderCheckerTest : public BallTest {
protected:
    ColliderChecker& checker() { return *go->getComponent<ColliderChecker>(); }
    // The ball touches `n` (its first collider).
    void touch(Node* n) { checker().onTriggerEnter(*n->getComponent<Collider>()); }
};

TEST_F(ColliderCheckerTest, AProtectedBallIgnoresAWallAndEverythingAfterIt) {
    // The name holds trigger, shibi and ob together, so without protection the contact could count
    // as a wall or an obstacle once the trigger has fired. No frame runs before the touch, so the
    // 0.2 of protection cannot run out.
    Node* wall = piece("trigger_shibi_ob", 1.f);
    auto* trigger = wall->addComponent<TriggerComponent>();
    int fired = 0;
    trigger->BeTriggerEvent = [&] { ++fired; };
    ball->getProtected(0.2f);
    game().score = 1000;
    touch(wall);
    EXPECT_EQ(fired, 1);  // the trigger comes first and still fires
    EXPECT_EQ(counts[Actor::OnDead], 0);
    EXPECT_EQ(game().score, 1000);
}

TEST_F(ColliderCheckerTest, ANodeNamedTriggerAndObFiresItsTriggerThenCountsAsAnObstacle) {
    Node* n = piece("trigger_obDoor", 1.f);
    int fired = 0;
    n->addComponent<TriggerComponent>()->BeTriggerEvent = [&] {
        ++fired;
        EXPECT_EQ(game().score, 1000);  // before the hit
    };
    game().score = 1000;
    touch(n);
    EXPECT_EQ(fired, 1);
    EXPECT_EQ(game().score, 500);
    // The hit leaves the ball protected, yet the button below still works, because triggers are
    // handled before protection ends the dispatch.
    EXPECT_TRUE(ball->isBeProtected());
    // A button trigger arms the big hole.
    touch(piece("trigger_anniu", 3.f));
    EXPECT_TRUE(ball->isClickBtn);
}

TEST_F(ColliderCheckerTest, ToolsGiveTheirPowerUpAndGoBackToTheirPool) {
    for (const auto& [name, magnet] : {std::pair{"tool1", true}, {"toolX", false}}) {
        Node* tool = piece(name, 1.f);
        // Each name has its own pool key, so the free count of 1 below can only come from this
        // tool.
        tool->addComponent<SceneObjComponent>()->poolToken = std::string("tool") + name;
        touch(tool);
        EXPECT_EQ(ball->absorbTime, magnet ? 10.f : 0.f) << name;
        EXPECT_EQ(ball->doubleTime, magnet ? 0.f : 10.f) << name;
        EXPECT_FALSE(tool->activeSelf()) << name;
        EXPECT_EQ(Rundle::NodePoolManager::inst().freeCount(std::string("tool") + name), 1u);
        // Without this reset the second pass would still see the 10 of the first tool and fail on
        // absorbTime.
        ball->absorbTime = ball->doubleTime = 0;
    }
    // A tool that did not come from a pool is reported once and stays.
    Node* odd = piece("toolX", 2.f);
    touch(odd);
    touch(odd);
    // Two touches leave 10, not 20: the time does not add up.
    EXPECT_EQ(ball->doubleTime, 10.f);
    EXPECT_TRUE(odd->activeSelf());
    EXPECT_EQ(Log::errorCount(), 1);
}

TEST_F(ColliderCheckerTest, ABoulderFlattensABallBelowTwoAndIsKnockedAwayByABiggerOne) {
    Node* boulder = piece("gunqiu", 1.f, 0.5f);
    boulder->addComponent<BeCrashFlyComponent>();
    // Exactly 2.0 already counts as the bigger ball: it loses half the score, 1000 to 500, but
    // lives. The 1.9 further down is flattened.
    ball->data->ballSize = 2.0f;
    game().score = 1000;
    touch(boulder);
    EXPECT_EQ(counts[Actor::OnDead], 0);
    EXPECT_EQ(game().score, 500);
    // The ball is to the left of the boulder: it flies to the right, without turning.
    ZelTweenBezier* arc = boulder->getComponent<ZelTweenBezier>();
    ASSERT_NE(arc, nullptr);
    EXPECT_EQ(arc->to, glm::vec3(3.f, 0.f, 20.f));
    EXPECT_EQ(arc->center.y, 10.f);
    EXPECT_FALSE(boulder->getComponent<BeCrashFlyComponent>()->hasRotation);

    // The first hit gave the ball protection; left in place, it would make the checker ignore the
    // second boulder.
    ball->protectedTime = 0;
    ball->data->ballSize = 1.9f;
    touch(piece("gunqiu", 3.f));
    // isDead is set at the contact itself, while the OnDead event comes only after the flattening,
    // hence the 50 frames before it is counted.
    EXPECT_TRUE(ball->isDead);  // flattened first, dead when that is over
    frames(50);
    EXPECT_EQ(counts[Actor::OnDead], 1);
}

TEST_F(ColliderCheckerTest, ABigHoleAfterAButtonIsJumpedNotEntered) {
    Node* holeData = Scene::get().createNode("holeData", root);
    auto* hole = holeData->addComponent<HoleComponent>();
    hole->init(HoleComponent::BigHole, 0);
    // The touched box has no HoleComponent of its own; the checker has to get it from the parent
    // node.
    Node* trig = piece("hole", 1.f, 0.f, holeData);
    // Set by hand here, as a touched trigger_anniu would do. The jump uses the flag up, so one
    // button serves one hole.
    ball->isClickBtn = true;
    touch(trig);
    EXPECT_TRUE(hole->isEnterBigHole);
    EXPECT_FALSE(ball->isClickBtn);
    EXPECT_FALSE(go->getComponent<Mover>()->isInHole);

    // A middle hole takes a ball under 1.8 and lets a bigger one roll over.
    for (const auto& [size, falls] : {std::pair{1.7f, true}, {1.8f, false}}) {
        Node* mid = Scene::get().createNode("holeData", root);
        auto* h = mid->addComponent<HoleComponent>();
        h->init(6, 0);
        ball->data->ballSize = size;
        // The 1.7 pass leaves the mover in the hole; without the reset the 1.8 pass would read
        // that old value.
        go->getComponent<Mover>()->isInHole = false;
        touch(piece("hole", 2.f, 0.f, mid));
        EXPECT_EQ(go->getComponent<Mover>()->isInHole, falls) << size;
        EXPECT_EQ(h->isEnter, falls) << size;
    }
}

TEST_F(ColliderCheckerTest, AFallingBlockWithoutItsHazardIsReportedOnceAndStillHits) {
    ball->data->ballSize = 2.0f;
    game().score = 1000;
    touch(piece("dieLuo", 1.f));  // its parent is the scene root, which has no parent
    EXPECT_EQ(game().score, 500);
    EXPECT_EQ(Log::errorCount(), 1);
}

TEST_F(ColliderCheckerTest, TheEndPointFinishesAndLaterContactsAreIgnored) {
    ball->play();
    touch(piece("endPoint", 1.f));
    // This wall would kill a rolling ball. It is touched before the finish has played out, so the
    // end point must block later contacts from the moment it is reached.
    touch(piece("shibi", 2.f));
    frames(80);  // the finish
    EXPECT_EQ(counts[Actor::OnEndPoint], 1);
    EXPECT_EQ(counts[Actor::OnDead], 0);
}

TEST_F(ColliderCheckerTest, TheContactPointIsTheTouchedBoxsPointNearestTheBall) {
    Node* box = piece("ob", 2.f, 0.5f);
    // The box is centred at (0.5, 0.3, 2) with size (0.4, 0.6, 0.2), so it spans x 0.3 to 0.7, y 0
    // to 0.6 and z 1.9 to 2.1. Clamping the ball node's position (0, 0, 0) to those spans gives
    // (0.3, 0, 1.9).
    EXPECT_EQ(checker().getCollidePos(*box->getComponent<Collider>()), glm::vec3(0.3f, 0.f, 1.9f));
}

TEST_F(ColliderCheckerTest, RollingIntoAStoneWallThroughTheContactStepKillsTheBallOnce) {
    piece("shibi", 1.5f);
    piece("obWood", 1.8f);
    ball->play();
    // At 0.24 units every second frame, 30 frames would bring the world 3.6 units closer, past
    // both pieces. A single death therefore shows that the second piece is not counted.
    frames(30);
    EXPECT_EQ(counts[Actor::OnDead], 1);
    EXPECT_EQ(ball->actorGo(), nullptr);
    // The world stops where the ball died.
    const float z = root->position().z;
    frames(10);
    EXPECT_EQ(root->position().z, z);
}

TEST_F(ColliderCheckerTest, TheMagnetReachesEightUnitsAlongTheTrackWhateverTheSideways) {
    struct Block {
        glm::vec3 pos;
        bool pulled;
    };
    // The limit itself is included: 8.0 is pulled and 8.1 is not. The third block is off to the
    // side and the fourth lies behind the ball, so only the distance along z counts, in both
    // directions.
    const Block blocks[] = {{{0.f, 0.f, 8.0f}, true},
                            {{0.f, 0.f, 8.1f}, false},
                            {{2.f, 0.5f, 0.f}, true},
                            {{0.f, 0.f, -7.9f}, true}};
    std::vector<CoinComponent*> coins;
    for (const Block& b : blocks) {
        Node* n = Scene::get().createNode("coin", root);
        n->setLocalPosition(b.pos);
        coins.push_back(n->addComponent<CoinComponent>());
        // The magnet takes its candidates from this list, so blocks made by hand have to be
        // entered in it.
        GameSceneMgr::inst().coinComs.emplace_back(coins.back());
    }
    // It stays at the root's origin, well within reach, so isAttach alone keeps it from being
    // pulled.
    Node* stuck = Scene::get().createNode("coin", root);
    auto* onBall = stuck->addComponent<CoinComponent>();
    onBall->isAttach = true;
    GameSceneMgr::inst().coinComs.emplace_back(onBall);
    ball->getAbsorb();
    // The ball has not been set rolling. Two movement steps of 0.24 would bring the 8.1 block to
    // 7.62 and into reach.
    frames(5);
    for (size_t i = 0; i < coins.size(); ++i)
        EXPECT_EQ(coins[i]->absorbingGo.get() == go, blocks[i].pulled) << i;
    EXPECT_EQ(onBall->absorbingGo.get(), nullptr);
    // A block already pulled keeps its pull time (which runs on by the frame time).
    coins[0]->curAbsorbTime = 0.5f;
    frames(5);
    // Had the pull been started again, the time would be near 0.083 instead of 0.583.
    EXPECT_NEAR(coins[0]->curAbsorbTime, 0.5f + 5.f / 60.f, 1e-5f);
}

}  // namespace
