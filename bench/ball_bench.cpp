// The ball's frame: one mover step and the contact step of the ball among the
// busiest shipped module's pieces; and, side by side on one moving-world scene
// of 300 box triggers, our contact step against a general physics library's
// collision world with ghost objects, every box re-positioned each step as the
// world moves (the library is linked into this benchmark only).
#include <BulletCollision/CollisionDispatch/btGhostObject.h>
#include <benchmark/benchmark.h>
#include <btBulletCollisionCommon.h>

#include <memory>
#include <vector>

#include "bench/ShippedTrack.h"
#include "engine/app/Engine.h"
#include "engine/physics/Body.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/SphereCollider.h"
#include "game/anim/Laya.h"
#include "game/ball/Actor.h"
#include "game/ball/ActorData.h"
#include "game/ball/ActorExtCtrlData.h"
#include "game/ball/Mover.h"
#include "game/frame/GameMgr.h"
#include "game/frame/GlomerEntry.h"
#include "game/track/SceneViewMgr.h"
#include "tests/support/TrackFixture.h"

namespace {

// ---- one mover step and the contact step on the busiest module ----

void BM_MoverStepAndContacts_BusiestModule(benchmark::State& state) {
    shipped_track::freshWorld();
    int64_t pieces = 0;
    track_fixture::useLevels(
        shipped_track::busiestShippedLevels(pieces, shipped_track::collidersOf).dump());
    Laya::Init();
    ActorExtCtrlData::inst().Init();
    GlomerEntry::gameMgr = std::make_unique<GameMgr>();
    GameSceneMgr& mgr = GameSceneMgr::inst();
    mgr.makeActor = [] { return std::make_unique<Actor>(); };
    shipped_track::mainScene();
    mgr.ResetDisplay(1, 0);
    auto* ball = dynamic_cast<Actor*>(mgr.actor.get());
    Node* root = mgr.scene.get();
    if (!ball || !root || !ball->mover) {
        state.SkipWithError("no ball on the shipped scene");
        return;
    }
    ball->play();
    Mover& mover = *ball->mover.get();
    // The second module (road offset 3) is the busiest one; the ball rolls through it again
    // and again.
    const float from = -SceneViewMgr::ROAD_Z_LEN * 3.f, to = -SceneViewMgr::ROAD_Z_LEN * 6.f;
    root->setPosition({0.f, 0.f, from});
    Physics::get().step();
    int64_t steps = 0;
    for (auto _ : state) {
        ball->protectedTime = 1e9f;  // hits are dispatched but cost nothing
        mover.isInHole = false;
        mover.doUpdate();
        Physics::get().step();
        if (root->position().z < to) root->setPosition({0.f, 0.f, from});
        ++steps;
    }
    int64_t colliders = 0;
    for (Collider* c : root->getComponentsInChildren<Collider>())
        colliders += c->isActiveAndEnabled();
    state.counters["colliders_active"] = static_cast<double>(colliders);
    state.counters["ball_alive"] = ball->actorGo() && ball->actorGo()->activeInHierarchy();
    state.counters["module_colliders"] = static_cast<double>(pieces);
    GlomerEntry::gameMgr.reset();
    shipped_track::freshWorld();
}
BENCHMARK(BM_MoverStepAndContacts_BusiestModule)->Unit(benchmark::kMicrosecond);

// ---- 300 box triggers on a moving world: ours against the general library ----

constexpr int kBoxes = 300;
constexpr float kStep = 0.24f;  // the world's move per mover step at difficulty 1
constexpr float kLength = 300.f;
const glm::vec3 kBoxSize{0.4f, 0.6f, 0.4f};
constexpr float kBallRadius = 0.15f;

// Box i of the scene: spread along the track, half of them in the ball's lane.
glm::vec3 boxPos(int i) {
    const float x = (i % 2 == 0) ? 0.f : ((i % 4 == 1) ? -0.8f : 0.8f);
    return {x, 0.3f, 1.f + static_cast<float>(i) * (kLength / kBoxes)};
}

class CountEnters : public Component {
    GLOMER_COMPONENT(CountEnters)
public:
    int64_t enters = 0;
    void onTriggerEnter(Collider&) override { ++enters; }
};

// Steps of one pass: the world moves until every box has gone by the ball.
constexpr int kPassSteps = static_cast<int>((kLength + 2.f) / kStep) + 1;

// Our contact step on the scene; `count` enters over one pass, then the timing.
class OursScene {
public:
    OursScene() {
        Scene& world = Scene::get();
        root_ = world.createNode("scene");
        for (int i = 0; i < kBoxes; ++i) {
            Node* b = world.createNode("ob", root_);
            b->setLocalPosition(boxPos(i));
            b->addComponent<BoxCollider>()->setSize(kBoxSize);
        }
        Node* ball = world.createNode("ball");
        auto* s = ball->addComponent<SphereCollider>();
        s->setRadius(kBallRadius);
        s->setCenter({0.f, kBallRadius, 0.f});
        ball->addComponent<Body>();
        counter_ = ball->addComponent<CountEnters>();
        Physics::get().step();
    }
    void step() {
        if (++steps_ > kPassSteps) {
            steps_ = 0;
            root_->setPosition({0.f, 0.f, 0.f});  // a jump back is not swept
        } else {
            root_->translate({0.f, 0.f, -kStep});
        }
        Physics::get().step();
    }
    int64_t enters() const { return counter_->enters; }

private:
    Node* root_ = nullptr;
    CountEnters* counter_ = nullptr;
    int steps_ = 0;
};

void BM_ContactStep_300Boxes_Ours(benchmark::State& state) {
    shipped_track::freshWorld();
    {
        OursScene scene;
        for (int i = 0; i < kPassSteps; ++i) scene.step();
        state.counters["contacts_per_pass"] = static_cast<double>(scene.enters());
        for (auto _ : state) scene.step();
    }
    shipped_track::freshWorld();
}
BENCHMARK(BM_ContactStep_300Boxes_Ours)->Unit(benchmark::kMicrosecond);

// The same scene in the library's collision world: the boxes are collision objects moved
// every step, the ball a ghost object whose overlapping pairs are read with their contact
// points; a box counts when it starts to touch.
class GhostScene {
public:
    GhostScene()
        : dispatcher_(&config_),
          world_(&dispatcher_, &broadphase_, &config_),
          boxShape_(btVector3(kBoxSize.x / 2, kBoxSize.y / 2, kBoxSize.z / 2)),
          ballShape_(kBallRadius),
          touching_(kBoxes, 0),
          now_(kBoxes, 0) {
        broadphase_.getOverlappingPairCache()->setInternalGhostPairCallback(&ghostCallback_);
        for (int i = 0; i < kBoxes; ++i) {
            auto b = std::make_unique<btCollisionObject>();
            b->setCollisionShape(&boxShape_);
            b->setCollisionFlags(btCollisionObject::CF_NO_CONTACT_RESPONSE |
                                 btCollisionObject::CF_KINEMATIC_OBJECT);
            b->setUserIndex(i);
            world_.addCollisionObject(b.get());
            boxes_.push_back(std::move(b));
        }
        place();
        ball_.setCollisionShape(&ballShape_);
        ball_.setCollisionFlags(btCollisionObject::CF_NO_CONTACT_RESPONSE);
        ball_.setUserIndex(-1);
        ball_.setWorldTransform(
            btTransform(btQuaternion::getIdentity(), btVector3(0.f, kBallRadius, 0.f)));
        world_.addCollisionObject(&ball_);
    }
    ~GhostScene() {
        for (auto& b : boxes_) world_.removeCollisionObject(b.get());
        world_.removeCollisionObject(&ball_);
    }
    void step() {
        bool jumped = false;
        if (++steps_ > kPassSteps) {
            steps_ = 0;
            offset_ = 0.f;
            jumped = true;
        } else {
            offset_ -= kStep;
        }
        place();
        world_.performDiscreteCollisionDetection();
        std::fill(now_.begin(), now_.end(), 0);
        btBroadphasePairArray& pairs = ball_.getOverlappingPairCache()->getOverlappingPairArray();
        for (int k = 0; k < pairs.size(); ++k) {
            btBroadphasePair* pair =
                world_.getPairCache()->findPair(pairs[k].m_pProxy0, pairs[k].m_pProxy1);
            if (!pair || !pair->m_algorithm) continue;
            manifolds_.resize(0);
            pair->m_algorithm->getAllContactManifolds(manifolds_);
            for (int m = 0; m < manifolds_.size(); ++m) {
                const btPersistentManifold* mf = manifolds_[m];
                const btCollisionObject* other =
                    mf->getBody0() == &ball_ ? mf->getBody1() : mf->getBody0();
                for (int c = 0; c < mf->getNumContacts(); ++c) {
                    if (mf->getContactPoint(c).getDistance() <= 0.f && other->getUserIndex() >= 0)
                        now_[static_cast<size_t>(other->getUserIndex())] = 1;
                }
            }
        }
        for (int i = 0; i < kBoxes; ++i) {
            if (now_[static_cast<size_t>(i)] && !touching_[static_cast<size_t>(i)] && !jumped)
                ++enters_;
        }
        touching_.swap(now_);
    }
    int64_t enters() const { return enters_; }

private:
    void place() {
        for (int i = 0; i < kBoxes; ++i) {
            const glm::vec3 p = boxPos(i);
            boxes_[static_cast<size_t>(i)]->setWorldTransform(
                btTransform(btQuaternion::getIdentity(), btVector3(p.x, p.y, p.z + offset_)));
        }
    }

    btDefaultCollisionConfiguration config_;
    btCollisionDispatcher dispatcher_;
    btDbvtBroadphase broadphase_;
    btGhostPairCallback ghostCallback_;
    btCollisionWorld world_;
    btBoxShape boxShape_;
    btSphereShape ballShape_;
    btPairCachingGhostObject ball_;
    std::vector<std::unique_ptr<btCollisionObject>> boxes_;
    std::vector<char> touching_, now_;
    btManifoldArray manifolds_;
    int64_t enters_ = 0;
    float offset_ = 0.f;
    int steps_ = 0;
};

void BM_ContactStep_300Boxes_GhostObjects(benchmark::State& state) {
    GhostScene scene;
    for (int i = 0; i < kPassSteps; ++i) scene.step();
    state.counters["contacts_per_pass"] = static_cast<double>(scene.enters());
    for (auto _ : state) scene.step();
}
BENCHMARK(BM_ContactStep_300Boxes_GhostObjects)->Unit(benchmark::kMicrosecond);

}  // namespace
