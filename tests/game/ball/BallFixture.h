#pragma once
// A ball on a bare world: the moving "scene" root of the scene manager, an
// actor node as the template has it (visible ball first, a sphere trigger and
// a body), a game manager in play, and the controller attached to them.
#include <map>
#include <memory>
#include <string>

#include "engine/physics/Body.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/SphereCollider.h"
#include "game/ball/Actor.h"
#include "game/ball/ActorData.h"
#include "game/ball/ActorExtCtrlData.h"
#include "game/ball/ActorParts.h"
#include "game/ball/Mover.h"
#include "game/frame/GameMgr.h"
#include "game/frame/GlomerEntry.h"
#include "game/track/GameSceneMgr.h"
#include "game/track/RundleNodePoolManager.h"
#include "support/Fixture.h"

class BallTest : public WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        Laya::Init();
        ActorExtCtrlData::inst().Init();
        GlomerEntry::MakeGameMgr();
        GlomerEntry::gameMgr->isPlay = true;
        root = Scene::get().createNode("scene");
        GameSceneMgr::inst().scene = root;
        go = makeActorNode();
        ball = std::make_unique<Actor>();
        ball->attach(go);
        for (const char* e : {Actor::OnDead, Actor::OnEndPoint, Actor::OnGetAbsorb,
                              Actor::OnGetDouble, Actor::OnGetProtectd, GameMgr::OnRevive}) {
            EventBroader::inst().AddEvent(e, EventBroader::Listener([this, e](const std::any& p) {
                                              ++counts[e];
                                              if (const bool* b = std::any_cast<bool>(&p))
                                                  flags[e] = *b;
                                          }));
        }
    }
    void TearDown() override {
        // The fixture's ball first; the app's teardown takes the rest.
        ball.reset();
        WorldTest::TearDown();
    }

    static Node* makeActorNode() {
        Node* n = Scene::get().createNode("actor_1");
        Scene::get().createNode("model", n)->setLocalPosition({0.f, 0.15f, 0.f});
        Scene::get().createNode("eff_noRotation", n);
        auto* s = n->addComponent<SphereCollider>();
        s->setRadius(0.15f);
        s->setCenter({0.f, 0.15f, 0.f});
        n->addComponent<Body>();
        return n;
    }
    // A trigger box named `name` under the scene root, `z` ahead of the ball.
    Node* piece(const std::string& name, float z, float x = 0.f, Node* parent = nullptr) {
        Node* n = Scene::get().createNode(name, parent ? parent : root);
        n->setLocalPosition({x, 0.3f, z});
        n->addComponent<BoxCollider>()->setSize({0.4f, 0.6f, 0.2f});
        return n;
    }
    // Logic frames as the engine runs them, the contact step included.
    static void frames(int n) { step(n); }
    // Frames to the next once-a-second tick: the shared timer counts 16 ms a frame.
    static constexpr int kTick = 63;
    GameMgr& game() { return *GlomerEntry::gameMgr; }

    Node* root = nullptr;
    Node* go = nullptr;
    std::unique_ptr<Actor> ball;
    std::map<std::string, int> counts;
    std::map<std::string, bool> flags;
};
