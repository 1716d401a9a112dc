// The ball's effects: they follow the ball node without rolling, swap the growth and speed-up
// effects, and do nothing without their templates.
#include "game/ball/EffectFollower.h"

#include <gtest/gtest.h>

#include "engine/render/ParticleSystem.h"
#include "game/ball/GameInput.h"
#include "tests/game/ball/BallFixture.h"

namespace {

class EffectFollowerTest : public BallTest {
protected:
    void SetUp() override {
        BallTest::SetUp();
        GameSceneMgr& mgr = GameSceneMgr::inst();
        Node* pool = Scene::get().createNode("srcPool");
        pool->setActive(false);
        mgr.srcPool = pool;
        effs = Scene::get().createNode("effs", root);
        for (const char* name : {"FX_QZT_Bigger", "FX_QZT_Speed", "FX_QZT_GetMagnet",
                                 "FX_QZT_GetItem", "FX_QZT_LostSmoke", "maxEff"}) {
            Node* e = Scene::get().createNode(name, effs);
            auto* ps = e->addComponent<ParticleSystem>();
            ps->settings().loop = true;
            ps->settings().rate = 30;
        }
        // The ball's own follower (it found no effect parent when it was attached).
        lock = root->findChild("lockGo");
        fx = lock->getComponent<EffectFollower>();
    }
    bool playing(const Ref<Node>& eff) const {
        return eff->parent() == lock && eff->activeInHierarchy() &&
               eff->getComponent<ParticleSystem>()->isPlaying();
    }
    bool stored(const Ref<Node>& eff) const {
        return eff->parent() == GameSceneMgr::inst().srcPool.get();
    }

    Node* effs = nullptr;
    Node* lock = nullptr;
    EffectFollower* fx = nullptr;
};

TEST_F(EffectFollowerTest, InitFindsTheSixEffectsAndPlaysThemOnceOutOfSight) {
    fx->init(effs);
    EXPECT_TRUE(fx->isInit);
    for (const Ref<Node>* e : {&fx->biggerEff, &fx->addSpEff, &fx->getMagnetEff, &fx->getItemEff,
                               &fx->loseEff, &fx->maxEff})
        ASSERT_TRUE(*e);
    // The warm-up plays sit five units under the ball; growth and speed-up were put away.
    for (const Ref<Node>* e : {&fx->loseEff, &fx->getItemEff, &fx->getMagnetEff, &fx->maxEff}) {
        EXPECT_TRUE(playing(*e)) << (*e)->name();
        EXPECT_EQ((*e)->localPosition(), glm::vec3(0.f, -5.f, 0.f));
    }
    EXPECT_TRUE(stored(fx->biggerEff));
    EXPECT_TRUE(stored(fx->addSpEff));
    // From now on an effect plays at the ball.
    fx->showGetItem();
    EXPECT_EQ(fx->getItemEff->localPosition(), glm::vec3(0.f));
}

TEST_F(EffectFollowerTest, SpeedUpAndGrowthTakeEachOthersPlace) {
    fx->init(effs);
    fx->showBiggerEff(true);
    EXPECT_TRUE(playing(fx->biggerEff));
    fx->showAddSpEff(true);
    EXPECT_TRUE(playing(fx->addSpEff));
    EXPECT_TRUE(stored(fx->biggerEff));
    fx->showBiggerEff(true);
    EXPECT_TRUE(playing(fx->biggerEff));
    EXPECT_TRUE(stored(fx->addSpEff));
    // Played twice in a row: still under the follower, its particles started afresh.
    frames(30);
    const size_t before = fx->biggerEff->getComponent<ParticleSystem>()->particleCount();
    fx->showBiggerEff(true);
    EXPECT_TRUE(playing(fx->biggerEff));
    EXPECT_LT(fx->biggerEff->getComponent<ParticleSystem>()->particleCount(), before);
}

TEST_F(EffectFollowerTest, TheFollowerTrailsTheBallAfterEachFrameWithoutRolling) {
    fx->init(effs);
    ball->play();
    EventBroader::inst().BroadEvent(GameInput::ON_X_CHANGE, 50.f);
    frames(2);
    const glm::vec3 ballAt = go->child(0)->position();
    EXPECT_NE(ballAt.x, 0.f);
    EXPECT_EQ(lock->position(), ballAt);  // same frame, no lag
    EXPECT_EQ(lock->rotation(), glm::quat(1.f, 0.f, 0.f, 0.f));
    // The death smoke plays where the ball was, and stays there.
    ball->beDead(false);
    EXPECT_TRUE(playing(fx->loseEff));
    EXPECT_TRUE(stored(fx->getItemEff));
    const glm::vec3 smokeAt = fx->loseEff->position();
    EXPECT_NEAR(smokeAt.x, ballAt.x, 1e-5f);
    frames(5);
    EXPECT_EQ(fx->loseEff->position(), smokeAt);
}

TEST_F(EffectFollowerTest, WithoutAnEffectParentItStillFollowsAndEveryEffectIsANoOp) {
    fx->init(nullptr);
    fx->showBiggerEff(true);
    fx->showAddSpEff(true);
    fx->showGetItem();
    fx->showGetMagnet();
    fx->hideGetMagnet();
    fx->showMaxEff();
    fx->hideMaxEff();
    fx->showDead();
    fx->reset();
    EXPECT_EQ(lock->childCount(), 0u);
    go->setPosition({0.5f, 0.f, 0.f});
    frames(1);
    EXPECT_EQ(lock->position(), go->child(0)->position());
}

}  // namespace
