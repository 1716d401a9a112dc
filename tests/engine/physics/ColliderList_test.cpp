// The contact step rules far colliders out on a place it keeps for each of them in its root's
// frame. These tests bring a far piece to the ball in every way a place can change, and take
// pieces away in every way a collider can leave, and check that the step follows: a kept place
// that went out of date would miss the contact, a collider left in the list would be read
// after it is gone (the sanitizer build catches that).
#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "engine/physics/Body.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/SphereCollider.h"
#include "engine/scene/ComponentRegistry.h"
#include "support/Fixture.h"

namespace {

// Notes the contacts its node receives, in order.
class ContactLog : public Component {
    GLOMER_COMPONENT(ContactLog)
public:
    std::vector<std::string>* log = nullptr;
    int hits = 0;
    // Run on each contact, after it is noted (what a pick-up or a hazard does to the world).
    std::function<void(Collider&)> onHit;
    void onTriggerEnter(Collider& other) override {
        ++hits;
        if (log) log->push_back(other.node().name());
        if (onHit) onHit(other);
    }
};
GLOMER_REGISTER_COMPONENT(ContactLog)

class ColliderListTest : public WorldTest {
public:  // the cases below set the world up through the fixture
    void SetUp() override {
        WorldTest::SetUp();
        world = Scene::get().createNode("scene");
        holder = Scene::get().createNode("holder", world);
        ball = Scene::get().createNode("actor_1");
        ball->addComponent<Body>();
        auto* s = ball->addComponent<SphereCollider>();
        s->setRadius(0.15f);
        s->setCenter({0, 0.15f, 0});
        hits = ball->addComponent<ContactLog>();
    }
    // A box the size of a pick-up under `parent`.
    BoxCollider* piece(Node* parent, const glm::vec3& local, const std::string& name = "piece") {
        Node* n = Scene::get().createNode(name, parent);
        n->setLocalPosition(local);
        auto* b = n->addComponent<BoxCollider>();
        b->setSize({0.4f, 0.4f, 0.4f});
        return b;
    }
    // Steps that leave the kept places as the list last worked them out.
    static void settle() {
        Physics::get().step();
        Physics::get().step();
    }
    Node* world = nullptr;
    Node* holder = nullptr;
    Node* ball = nullptr;
    ContactLog* hits = nullptr;
};

}  // namespace

// Each case sets a piece up far from the ball (past any sweep), lets the list keep its place,
// then changes one thing that brings it to the ball: the very next step must touch it.
TEST_F(ColliderListTest, APlaceThatChangesIsFollowedTheNextStep) {
    struct Case {
        const char* what;
        std::function<void(ColliderListTest&)> farAway;
        std::function<void(ColliderListTest&)> bringIn;
    };
    auto byPiece = [](ColliderListTest& t) {
        return &t.holder->findChild("piece")->getComponent<BoxCollider>()->node();
    };
    const std::vector<Case> cases = {
        {"the piece's node moves",
         [](ColliderListTest& t) {
             t.piece(t.holder, {0, 0, 30});
         },
         [&](ColliderListTest& t) {
             byPiece(t)->setLocalPosition({0, 0, 0});
         }},
        {"a node between it and its root moves",
         [](ColliderListTest& t) {
             t.holder->setLocalPosition({0, 0, 30});
             t.piece(t.holder, {0, 0, 0});
         },
         [](ColliderListTest& t) {
             t.holder->setLocalPosition({0, 0, 0});
         }},
        {"a node between it and its root turns",
         [](ColliderListTest& t) {
             t.holder->setLocalPosition({0, 0, 15});
             t.piece(t.holder, {0, 0, 15});
         },
         [](ColliderListTest& t) {
             t.holder->setLocalEulerAngles({0, 180, 0});
         }},
        {"a node between it and its root is scaled",
         [](ColliderListTest& t) {
             t.holder->setLocalPosition({0, 0, 30});
             t.piece(t.holder, {0, 0, -10});
         },
         [](ColliderListTest& t) {
             t.holder->setLocalScale({3, 3, 3});
         }},
        {"the piece goes under another parent",
         [](ColliderListTest& t) {
             t.holder->setLocalPosition({0, 0, 30});
             t.piece(t.holder, {0, 0, 0});
         },
         [&](ColliderListTest& t) {
             Node* atBall = Scene::get().createNode("atBall", t.world);
             byPiece(t)->setParent(atBall);
         }},
        {"a node it was moved under moves",
         [](ColliderListTest& t) {
             BoxCollider* b = t.piece(t.holder, {0, 0, 0});
             Node* later = Scene::get().createNode("later", t.world);
             later->setLocalPosition({0, 0, 30});
             b->node().setParent(later);
         },
         [](ColliderListTest&) {
             Scene::get().findByName("later")->setLocalPosition({0, 0, 0});
         }},
        {"a node between it and its root goes under another root",
         [](ColliderListTest& t) {
             t.holder->setLocalPosition({0, 0, 30});
             t.piece(t.holder, {0, 0, 0});
         },
         [](ColliderListTest& t) {
             Node* other = Scene::get().createNode("other");
             other->setLocalPosition({0, 0, -30});
             t.holder->setParent(other);
         }},
        {"its root goes under another node",
         [](ColliderListTest& t) {
             t.world->setLocalPosition({0, 0, 30});
             t.piece(t.holder, {0, 0, 0});
         },
         [](ColliderListTest& t) {
             Node* carrier = Scene::get().createNode("carrier");
             carrier->setLocalPosition({0, 0, -30});
             t.world->setParent(carrier);
         }},
        {"its root moves",
         [](ColliderListTest& t) {
             t.piece(t.holder, {0, 0, 30});
         },
         [](ColliderListTest& t) {
             t.world->setLocalPosition({0, 0, -30});
         }},
        {"its root turns",
         [](ColliderListTest& t) {
             t.world->setLocalPosition({0, 0, 30});
             t.piece(t.holder, {0, 0, 30});
         },
         [](ColliderListTest& t) {
             t.world->setLocalEulerAngles({0, 180, 0});
         }},
        {"its root is scaled",
         [](ColliderListTest& t) {
             t.world->setLocalPosition({0, 0, 30});
             t.piece(t.holder, {0, 0, -10});
         },
         [](ColliderListTest& t) {
             t.world->setLocalScale({3, 3, 3});
         }},
        {"the box's centre moves",
         [](ColliderListTest& t) {
             t.piece(t.holder, {0, 0, 30});
         },
         [&](ColliderListTest& t) {
             byPiece(t)->getComponent<BoxCollider>()->setCenter({0, 0, -30});
         }},
        {"the box grows",
         [](ColliderListTest& t) {
             t.piece(t.holder, {0, 0, 10});
         },
         [&](ColliderListTest& t) {
             byPiece(t)->getComponent<BoxCollider>()->setSize({1, 1, 20.5f});
         }},
        {"a sphere grows",
         [](ColliderListTest& t) {
             Node* n = Scene::get().createNode("piece", t.holder);
             n->setLocalPosition({0, 0, 10});
             n->addComponent<SphereCollider>()->setRadius(0.2f);
         },
         [](ColliderListTest& t) {
             t.holder->findChild("piece")->getComponent<SphereCollider>()->setRadius(10.f);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        resetWorld();
        SetUp();
        c.farAway(*this);
        settle();
        ASSERT_EQ(hits->hits, 0);
        c.bringIn(*this);
        Physics::get().step();
        EXPECT_EQ(hits->hits, 1);
    }
}

// Each case takes a piece that touches the ball away; the step after must neither read it nor
// see it, and one that can come back triggers again where it comes back.
TEST_F(ColliderListTest, APieceTakenAwayLeavesTheListAndOneThatComesBackTriggersAgain) {
    struct Case {
        const char* what;
        std::function<void(BoxCollider&)> takeAway;
        std::function<void(BoxCollider&)> bringBack;  // none: gone for good
    };
    const std::vector<Case> cases = {
        {"its node is destroyed", [](BoxCollider& b) { b.node().destroy(); }, nullptr},
        {"its parent is destroyed", [](BoxCollider& b) { b.node().parent()->destroy(); }, nullptr},
        {"the collider is destroyed", [](BoxCollider& b) { b.destroy(); }, nullptr},
        {"the collider is disabled", [](BoxCollider& b) { b.setEnabled(false); },
         [](BoxCollider& b) { b.setEnabled(true); }},
        {"its node is deactivated", [](BoxCollider& b) { b.node().setActive(false); },
         [](BoxCollider& b) { b.node().setActive(true); }},
        {"its parent is deactivated", [](BoxCollider& b) { b.node().parent()->setActive(false); },
         [](BoxCollider& b) { b.node().parent()->setActive(true); }},
        {"it goes back to an inactive pool",
         [](BoxCollider& b) {
             Node* pool = Scene::get().findByName("pool");
             b.node().setParent(pool);
         },
         [](BoxCollider& b) {
             // Taken again for another module: placed, then put under the world.
             b.node().setLocalPosition({0, 0, 0.1f});
             b.node().setParent(Scene::get().findByName("holder"));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        resetWorld();
        SetUp();
        Node* pool = Scene::get().createNode("pool");
        pool->setActive(false);
        BoxCollider* b = piece(holder, {0, 0, 0});
        Physics::get().step();
        ASSERT_EQ(hits->hits, 1);
        ASSERT_EQ(Physics::get().colliderCount(), 2u);
        c.takeAway(*b);
        step();  // destruction waits for the end of the frame
        EXPECT_EQ(Physics::get().colliderCount(), 1u);
        EXPECT_EQ(Physics::get().contactCount(), 0u);
        settle();
        EXPECT_EQ(hits->hits, 1);
        if (!c.bringBack) continue;
        c.bringBack(*b);
        Physics::get().step();
        EXPECT_EQ(hits->hits, 2);
        EXPECT_EQ(Physics::get().colliderCount(), 2u);
    }
}

TEST_F(ColliderListTest, APieceThatDoesNotMoveUnderItsRootIsWorkedOutOnce) {
    for (int i = 0; i < 50; ++i) piece(holder, {0, 0, 1.f + 0.5f * static_cast<float>(i)});
    Physics::get().step();
    const uint64_t first = Physics::get().placesWorkedOut();
    for (int i = 0; i < 100; ++i) {
        world->translate({0, 0, -0.3f});
        Physics::get().step();
    }
    EXPECT_EQ(Physics::get().placesWorkedOut(), first);
    EXPECT_EQ(hits->hits, 50);
}

// A world built at random (nested, turned and scaled nodes under two roots) is rolled past
// the ball while pieces are moved, turned, re-parented, switched off and on, reshaped and
// destroyed, and contact handlers hide and show pieces in the middle of the step. Ruling far
// colliders out on their kept places must give the very contacts, in the very order, that
// the full test of every collider gives.
TEST_F(ColliderListTest, RulingOutOnKeptPlacesFindsTheSameContactsInTheSameOrder) {
    auto run = [this](bool rough, uint32_t seed) {
        resetWorld();
        SetUp();
        Physics::get().setRoughRejection(rough);
        std::vector<std::string> log;
        hits->log = &log;
        std::mt19937 rng(seed);
        auto uni = [&](float a, float b) {
            return std::uniform_real_distribution<float>(a, b)(rng);
        };
        auto pick = [&](size_t n) { return std::uniform_int_distribution<size_t>(0, n - 1)(rng); };
        Node* second = Scene::get().createNode("second");
        second->setLocalPosition({0.3f, 0, 20});
        second->setLocalEulerAngles({0, 2, 0});
        second->setLocalScale({1.3f, 1.3f, 1.3f});
        std::vector<Node*> groups{holder, second};
        for (int g = 0; g < 8; ++g) {
            Node* n = Scene::get().createNode("g" + std::to_string(g), groups[pick(groups.size())]);
            n->setLocalPosition({uni(-0.5f, 0.5f), 0, uni(0, 40)});
            n->setLocalEulerAngles({0, uni(-3, 3), 0});
            const float s = uni(0.7f, 1.5f);
            n->setLocalScale({s, s * uni(0.8f, 1.2f), s});
            groups.push_back(n);
        }
        std::vector<Node*> pieces;
        for (int i = 0; i < 120; ++i) {
            Node* n = Scene::get().createNode("p" + std::to_string(i), groups[pick(groups.size())]);
            n->setLocalPosition({uni(-0.6f, 0.6f), uni(-0.2f, 0.4f), uni(0, 60)});
            if (i % 3 == 0) {
                n->addComponent<SphereCollider>()->setRadius(uni(0.1f, 0.5f));
            } else {
                const float thick = i % 3 == 1 ? 0.02f : uni(0.05f, 1.f);
                n->addComponent<BoxCollider>()->setSize({uni(0.1f, 1.5f), uni(0.1f, 0.8f), thick});
            }
            pieces.push_back(n);
        }
        // The ball hides some pieces it touches and shows a hidden one again, as pick-ups and
        // pools do, inside the step.
        std::vector<Node*> hidden;
        hits->onHit = [&](Collider& other) {
            if (pick(4) == 0) {
                other.node().setActive(false);
                hidden.push_back(&other.node());
            }
            if (!hidden.empty() && pick(3) == 0) {
                hidden.front()->setActive(true);
                hidden.erase(hidden.begin());
            }
        };
        for (int frame = 0; frame < 600; ++frame) {
            // Now and then fast enough to carry a thin piece past the ball between two steps.
            const float speed = frame % 3 == 0 ? uni(0.5f, 1.2f) : 0.1f;
            world->translate({0, 0, -speed});
            second->translate({0, 0, -speed});
            switch (pick(8)) {
                case 0:
                    pieces[pick(pieces.size())]->translate({uni(-0.5f, 0.5f), 0, uni(-3, 3)});
                    break;
                case 1:
                    groups[pick(groups.size())]->setLocalEulerAngles({0, uni(-3, 3), 0});
                    break;
                case 2:
                    pieces[pick(pieces.size())]->setParent(groups[pick(groups.size())],
                                                           pick(2) == 0);
                    break;
                case 3: {
                    Node* p = pieces[pick(pieces.size())];
                    p->setActive(!p->activeSelf());
                    break;
                }
                case 4:
                    if (auto* b = pieces[pick(pieces.size())]->getComponent<BoxCollider>())
                        b->setCenter({0, 0, uni(-2, 2)});
                    break;
                case 5:
                    if (frame % 40 == 0 && pieces.size() > 60) {
                        const size_t k = pick(pieces.size());
                        pieces[k]->destroy();
                        pieces.erase(pieces.begin() + static_cast<std::ptrdiff_t>(k));
                        hidden.clear();  // may have been one of them
                    }
                    break;
                default:
                    break;
            }
            log.push_back("|");
            step();
        }
        hits->log = nullptr;
        hits->onHit = nullptr;
        return log;
    };
    for (uint32_t seed : {1u, 2u, 3u}) {
        SCOPED_TRACE(seed);
        const std::vector<std::string> full = run(false, seed);
        const std::vector<std::string> rough = run(true, seed);
        EXPECT_GT(full.size(), 600u + 10u);  // the runs do touch things
        EXPECT_EQ(rough, full);
    }
}
