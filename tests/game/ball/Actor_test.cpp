// The ball controller: binding, blocks and power-ups, the tick, hit rules, death, revive, finish.
#include "game/ball/Actor.h"

#include <gtest/gtest.h>

#include "game/ball/AbsorbComponent.h"
#include "game/ball/ColliderChecker.h"
#include "game/ball/GameInput.h"
#include "game/ball/SizeChangeData.h"
#include "game/ball/YAxieChecker.h"
#include "tests/game/ball/BallFixture.h"

namespace {

using ActorTest = BallTest;

TEST_F(ActorTest, AttachBindsThePartsToTheNodeAndStartsARunStandingStill) {
    EXPECT_EQ(ball->actorGo(), go);
    EXPECT_EQ(ball->ballGo.get(), go->child(0));
    ASSERT_NE(go->getComponent<Mover>(), nullptr);
    // The parts hold a pointer back to the controller, so each must name this very ball or its
    // calls would reach another one.
    EXPECT_EQ(go->getComponent<Mover>()->actor, ball.get());
    EXPECT_EQ(go->getComponent<ColliderChecker>()->actor, ball.get());
    EXPECT_EQ(go->getComponent<YAxieChecker>()->actor, ball.get());
    EXPECT_NE(go->getComponent<AbsorbComponent>(), nullptr);
    EXPECT_TRUE(go->getComponent<Body>()->isKinematic);
    EXPECT_FALSE(ball->isPlaying());
    EXPECT_TRUE(ball->isCanMove());  // no animation is playing
    EXPECT_EQ(ball->data->moveSpeed, 24.f);
    frames(20);
    EXPECT_EQ(root->position(), glm::vec3(0.f));  // the mover waits for play()
    ball->play();
    EXPECT_TRUE(ball->isPlaying());
    frames(2);
    // Forward is the negative z direction, hence the minus sign here and the "less than 0" checks
    // elsewhere.
    EXPECT_NEAR(root->position().z, -0.24f, 1e-6f);
    // A second attach (the next run) does not add parts or subscriptions.
    ball->attach(go);
    EXPECT_EQ(go->getComponents<Mover>().size(), 1u);
    EXPECT_EQ(EventBroader::inst().ListenerCount(GameInput::ON_X_CHANGE), 1u);
    EXPECT_EQ(root->position(), glm::vec3(0.f));
}

// The score goes 1, then 1 + 2 = 3, while growth counts two blocks. Doubling growth as well would
// bring the size steps too early.
TEST_F(ActorTest, ABlockDuringDoubleScoreCountsTwiceForTheScoreAndOnceForGrowth) {
    ball->addCoin(nullptr);
    EXPECT_EQ(game().score, 1);
    ball->getDouble();
    EXPECT_EQ(counts[Actor::OnGetDouble], 1);
    ball->addCoin(nullptr);
    EXPECT_EQ(game().score, 3);
    EXPECT_EQ(game().scoreOwn, 3);
    EXPECT_EQ(ball->data->coinCount, 2.f);
}

TEST_F(ActorTest, APowerUpPickedUpAgainRestartsAtTenSeconds) {
    ball->getAbsorb();
    EXPECT_TRUE(go->getComponent<AbsorbComponent>()->isOpen);
    // One kTick of frames takes a whole second off the power-up: 10 - 7 = 3 left. The second
    // pick-up sets the time back to 10 and does not add to it, which would give 13.
    frames(kTick * 7);
    EXPECT_FLOAT_EQ(ball->absorbTime, 3.f);
    ball->getAbsorb();
    EXPECT_EQ(ball->absorbTime, 10.f);
    EXPECT_EQ(counts[Actor::OnGetAbsorb], 2);
    EXPECT_TRUE(flags[Actor::OnGetAbsorb]);
    frames(kTick * 9);
    EXPECT_TRUE(go->getComponent<AbsorbComponent>()->isOpen);
    frames(kTick);
    EXPECT_FALSE(go->getComponent<AbsorbComponent>()->isOpen);
    EXPECT_FALSE(flags[Actor::OnGetAbsorb]);
    // Two pick-ups and one end: running out raises the same event again, this time with a false
    // flag.
    EXPECT_EQ(counts[Actor::OnGetAbsorb], 3);
}

TEST_F(ActorTest, TimesStandStillWhileTheGameIsNotInPlay) {
    ball->getDouble();
    game().isPlay = false;
    frames(kTick * 3);
    EXPECT_EQ(ball->doubleTime, 10.f);
    game().isPlay = true;
    frames(kTick);
    EXPECT_EQ(ball->doubleTime, 9.f);
}

// Walls and hills kill below 2.0 and let the ball through at exactly 2.0; the other three never
// kill, even at size 1.0. A hit that is survived costs 500 points and shrinks the ball, but not
// below 1.0: 2.0 becomes about 1.538, and 1.0 stays as it is.
TEST_F(ActorTest, HitRulesDecideOnSizeAtTheGrowthLimit) {
    struct Case {
        const char* what;
        void (Actor::*hit)(float, float, float);
        float size;
        bool dies;
    };
    const Case cases[] = {
        {"wall at 1.9", &Actor::crashShiBi, 1.9f, true},
        {"wall at 2.0", &Actor::crashShiBi, 2.0f, false},
        {"hill at 1.99", &Actor::crashHill, 1.99f, true},
        {"hill at 2.0", &Actor::crashHill, 2.0f, false},
        {"obstacle", &Actor::crashOb, 1.0f, false},
        {"falling block", &Actor::crashDieLuo, 1.0f, false},
        {"slider", &Actor::crashSlider, 1.0f, false},
    };
    for (const Case& c : cases) {
        counts.clear();
        // A fatal case has given its node back to the pool and left actorGo() null, so the case
        // after it needs a fresh node. Score and size are set after the attach because attaching
        // begins a new run.
        ball->attach(ball->actorGo() ? ball->actorGo() : makeActorNode());
        game().score = 1200;
        ball->data->ballSize = c.size;
        (ball.get()->*c.hit)(0.f, 0.f, 1.f);
        EXPECT_EQ(counts[Actor::OnDead], c.dies ? 1 : 0) << c.what;
        if (!c.dies) {
            EXPECT_EQ(game().score, 700) << c.what;
            EXPECT_FLOAT_EQ(ball->protectedTime, 0.2f) << c.what;
            EXPECT_EQ(ball->data->ballSize, std::max(c.size * 0.7692308f, 1.0f)) << c.what;
        }
    }
}

// The time counts down in whole ticks, so 0.2 s is used up by the first one; how long the
// protection really lasts depends on how soon that tick comes.
TEST_F(ActorTest, ProtectionLastsUntilTheNextTick) {
    ball->crashOb(0.f, 0.f, 0.f);
    EXPECT_TRUE(ball->isBeProtected());
    EXPECT_EQ(counts[Actor::OnGetProtectd], 1);
    frames(kTick);
    EXPECT_FALSE(ball->isBeProtected());
    EXPECT_FALSE(flags[Actor::OnGetProtectd]);
}

TEST_F(ActorTest, ABallDiesOnceAndGoesBackToItsPool) {
    ball->play();
    // The first call does the work; the second call and the wall hit find the ball dead and must
    // neither raise the event nor return the node again.
    ball->beDead(false);
    ball->beDead(false);
    ball->crashShiBi(0.f, 0.f, 0.f);
    EXPECT_EQ(counts[Actor::OnDead], 1);
    EXPECT_EQ(ball->actorGo(), nullptr);
    EXPECT_FALSE(go->activeSelf());
    EXPECT_EQ(Rundle::NodePoolManager::inst().freeCount(Actor::kActorToken), 1u);
    EXPECT_FALSE(go->getComponent<Mover>()->isOpen);
}

TEST_F(ActorTest, NoDeathFollowsTheEndPoint) {
    ball->play();
    ball->enterEndPoint();
    EXPECT_FALSE(ball->isPlaying());
    ball->crashShiBi(0.f, 0.f, 0.f);  // during the finish
    // The finish takes about 72 frames (1.2 s), so 80 are enough to see it through.
    frames(80);                       // the finish is over
    EXPECT_EQ(counts[Actor::OnEndPoint], 1);
    ball->crashShiBi(0.f, 0.f, 0.f);
    ball->beDead(false);
    // Entering the end point again is ignored as well, or the level would be reported finished
    // twice.
    ball->enterEndPoint();
    frames(80);
    EXPECT_EQ(counts[Actor::OnDead], 0);
    EXPECT_EQ(counts[Actor::OnEndPoint], 1);
}

TEST_F(ActorTest, AFlattenedBallDiesAtTheEndOfTheFlatteningAndOnlyThen) {
    // An animation that stays playing until the test ends it.
    struct HeldAni : IActorAni {
        bool playing = false;
        void attach(Node*, Node*, Node*) override {}
        void play() override {
            playing = true;
            if (OnStartEvent) OnStartEvent();
        }
        bool isPlaying() const override { return playing; }
        // The flag is cleared before the event goes out, so a listener that asks isPlaying()
        // already sees the animation stopped.
        void end() {
            playing = false;
            if (OnEndEvent) OnEndEvent();
        }
    };
    HeldAni* flaser = nullptr;
    // The factory hook is static and would outlive the test. A destructor clears it even when an
    // ASSERT leaves early, and, being declared after flaser, it runs before the pointer the hook
    // captures goes out of scope.
    struct Restore {
        ~Restore() { ActorParts::makeAni = nullptr; }
    } restore;
    // Only the flattening is replaced; the factory returns null for the other kinds.
    ActorParts::makeAni = [&](IActorAni::Kind k) -> std::unique_ptr<IActorAni> {
        if (k != IActorAni::Kind::Flaser) return nullptr;
        auto a = std::make_unique<HeldAni>();
        // The ball owns the animation; this plain pointer is only for ending it by hand, and is
        // good only as long as the ball keeps it.
        flaser = a.get();
        return a;
    };
    // The hook has to be in place before this new ball is built and attached, so the fixture's own
    // ball cannot be used.
    ball = std::make_unique<Actor>();
    ball->attach(go);
    ball->play();
    ASSERT_NE(flaser, nullptr);
    ball->beFlaser(true, 0.f, 0.f, 0.f);
    // isDead is set as the flattening begins, but OnDead waits for its end. In between the ball
    // takes no more hits and does not move.
    EXPECT_TRUE(ball->isDead);
    EXPECT_FALSE(ball->isCanMove());
    frames(4);
    EXPECT_EQ(root->position(), glm::vec3(0.f));  // no step while flattening
    ball->crashOb(0.f, 0.f, 0.f);                 // ignored
    EXPECT_EQ(game().score, 0);
    EXPECT_EQ(counts[Actor::OnDead], 0);
    flaser->end();
    EXPECT_EQ(counts[Actor::OnDead], 1);
    ball->beDead(false);  // the depth checker too late
    EXPECT_EQ(counts[Actor::OnDead], 1);
}

TEST_F(ActorTest, AReviveBringsTheBallBackWithItsSizeAndEveryPartBoundToTheNewNode) {
    // The pool hands the node back in the pose of the ball's template.
    Node* tmpl = Scene::get().instantiate(*go, nullptr);
    // The template is only a source to copy from, so it is kept inactive and takes no part in the
    // scene.
    tmpl->setActive(false);
    GameSceneMgr::inst().actorSrcs = {Ref<Node>(), Ref<Node>(tmpl)};
    ball->data->setBallSize(1.57f, false, false);
    ball->getAbsorb();
    ball->getDouble();
    ball->play();
    ball->beDead(false);
    ASSERT_EQ(ball->actorGo(), nullptr);
    ball->revive();
    Node* back = ball->actorGo();
    ASSERT_NE(back, nullptr);
    EXPECT_TRUE(back->activeInHierarchy());
    EXPECT_EQ(ball->transform.get(), back);
    EXPECT_EQ(ball->ballGo.get(), back->child(0));
    EXPECT_EQ(ball->mover.get(), back->getComponent<Mover>());
    EXPECT_EQ(back->getComponent<Mover>()->actor, ball.get());
    EXPECT_EQ(back->getComponent<ColliderChecker>()->actor, ball.get());
    EXPECT_EQ(back->getComponent<YAxieChecker>()->actor, ball.get());
    EXPECT_FLOAT_EQ(ball->data->ballSize, 1.57f);
    // The node comes back in the template's scale, so the revive has to apply the kept size to it
    // again; the size in the data alone would not show.
    EXPECT_EQ(back->localScale(), glm::vec3(1.57f));  // as big as it died
    // Power-ups do not survive a death, unlike the size.
    EXPECT_EQ(ball->absorbTime, 0.f);
    EXPECT_EQ(ball->doubleTime, 0.f);
    EXPECT_FALSE(ball->isDead);
    EXPECT_EQ(counts[GameMgr::OnRevive], 1);
    // It rolls again after play(), and can die again.
    ball->play();
    frames(2);
    EXPECT_LT(root->position().z, 0.f);
    // A size of 1.57 is under the wall limit of 2.0, so this hit kills. The count of 2 includes
    // the death before the revive and shows that the dead state was cleared.
    ball->crashShiBi(0.f, 0.f, 0.f);
    EXPECT_EQ(counts[Actor::OnDead], 2);
}

// Both heights fit 0.25 * (size - 1.4): 0.25 * 0.6 = 0.15 at size 2.0 and 0.25 * 0.17 = 0.0425 at
// 1.57.
TEST_F(ActorTest, ABigBallRidesHigherAndKeepsItsHeightWhenItShrinks) {
    ball->data->setBallSize(2.0f, false, false);
    EXPECT_EQ(go->localScale(), glm::vec3(2.f));
    EXPECT_NEAR(go->position().y, 0.15f, 1e-6f);
    ball->data->setBallSize(1.57f, false, false);
    const float high = go->position().y;
    EXPECT_NEAR(high, 0.0425f, 1e-6f);
    // The second argument marks a shrink and keeps the height; the scale still changes. By the
    // rule above, 1.21 would put the node at -0.0475. The drop from 2.0 to 1.57 passed false
    // there, so the height did follow.
    ball->data->setBallSize(1.21f, true, false);
    EXPECT_EQ(go->position().y, high);
    EXPECT_EQ(go->localScale(), glm::vec3(1.21f));
}

// The latest input wins: 3 and then -1 leave -1, not the sum of 2.
TEST_F(ActorTest, SteeringReplacesThePendingMove) {
    EventBroader::inst().BroadEvent(GameInput::ON_X_CHANGE, 3.f);
    EventBroader::inst().BroadEvent(GameInput::ON_X_CHANGE, -1.f);
    EXPECT_EQ(ball->data->xMoveSpeed, -1.f);
}

}  // namespace
