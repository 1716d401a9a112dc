#pragma once
// The ball of the ball tests, handed to the scene manager as its controller so
// that the track pieces find it, with a parent for knocked-off blocks.
#include <memory>

#include "engine/render/MeshRenderer.h"
#include "game/track/objects/CoinComponent.h"
#include "game/track/objects/SceneObjComponent.h"
#include "tests/game/ball/BallFixture.h"

class TrackBallTest : public BallTest {
protected:
    void SetUp() override {
        BallTest::SetUp();
        actor = ball.get();
        GameSceneMgr::inst().actor = std::move(ball);
        Node* par = Scene::get().createNode("bownCoinPar");
        GameSceneMgr::inst().bownCoinPar = par;
    }
    void TearDown() override {
        GameSceneMgr::inst().actor.reset();
        BallTest::TearDown();
    }

    // A coin block of template 0 from the pool "coin0", at `world` under the scene root.
    CoinComponent* block(const glm::vec3& world) {
        if (!blockSrc) {
            blockSrc = Scene::get().createNode("coin0");
            blockSrc->setActive(false);
            Scene::get().createNode("cube", blockSrc)->addComponent<MeshRenderer>();
            blockSrc->addComponent<CoinComponent>();
        }
        Node* n = Rundle::NodePoolManager::inst().GetGoFromPool(blockSrc, "coin0", root);
        n->getOrAddComponent<SceneObjComponent>()->poolToken = "coin0";
        auto* c = n->getComponent<CoinComponent>();
        c->reset(0, go);
        n->setPosition(world);
        return c;
    }
    size_t freeBlocks() const { return Rundle::NodePoolManager::inst().freeCount("coin0"); }
    // The ball's model (the visible ball) in the world.
    glm::vec3 model() const { return go->child(0)->position(); }

    Actor* actor = nullptr;
    Node* blockSrc = nullptr;
};
