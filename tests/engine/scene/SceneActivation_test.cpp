// Switching nodes on and off from inside an activation callback.
#include <gtest/gtest.h>

#include <functional>
#include <glm/gtc/matrix_transform.hpp>
#include <nlohmann/json.hpp>

#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Ref.h"
#include "engine/scene/SceneDump.h"
#include "support/Fixture.h"

namespace {
std::vector<std::string> g_seen;

class Switcher : public Component {
    GLOMER_COMPONENT(Switcher)
public:
    std::string tag;
    Ref<Node> turnOn, turnOff;
    void onEnable() override {
        g_seen.push_back(tag + "+");
        if (turnOn) turnOn->setActive(true);
        if (turnOff) turnOff->setActive(false);
    }
    void onDisable() override { g_seen.push_back(tag + "-"); }
};
}  // namespace

TEST(SceneActivation, NestedSwitchesReachEveryComponentOnce) {
    Scene::get().clear();
    g_seen.clear();
    Node* x = Scene::get().createNode("x");
    Node* y = Scene::get().createNode("y");
    Node* z = Scene::get().createNode("z");
    x->setActive(false);
    y->setActive(false);
    auto add = [](Node* n, const char* tag) {
        auto* s = n->addComponent<Switcher>();
        s->tag = tag;
        return s;
    };
    // x's first component switches y on (whose component switches z off) while
    // x's own activation is still going through x, its child and its other component.
    add(x, "x1")->turnOn = y;
    add(Scene::get().createNode("xc", x), "xc");
    add(x, "x2");
    add(y, "y1")->turnOff = z;
    add(z, "z1");
    g_seen.clear();
    for (int round = 0; round < 3; ++round) {
        x->setActive(true);
        EXPECT_EQ(g_seen, (std::vector<std::string>{"x1+", "y1+", "z1-", "x2+", "xc+"})) << round;
        g_seen.clear();
        x->setActive(false);
        y->setActive(false);
        z->setActive(true);
        EXPECT_EQ(g_seen, (std::vector<std::string>{"x1-", "x2-", "xc-", "y1-", "z1+"})) << round;
        g_seen.clear();
    }
    Scene::get().clear();
}

namespace {
// Records its updates and runs what it is given on the nth update.
class Stepper : public Component {
    GLOMER_COMPONENT(Stepper)
public:
    std::string tag;
    std::function<void()> onUpdate;
    void update() override {
        g_seen.push_back(tag);
        if (onUpdate) onUpdate();
    }
};
}  // namespace

// The frame walks only what is live, yet in creation order as a walk over every
// component would: a started component switched on during update runs in that
// frame if it comes after the one updating, and from the next frame otherwise.
TEST(SceneActivation, UpdateWalksLiveComponentsInCreationOrder) {
    Scene& scene = Scene::get();
    scene.clear();
    g_seen.clear();
    auto add = [&](const char* tag) {
        auto* s = scene.createNode(tag)->addComponent<Stepper>();
        s->tag = tag;
        return s;
    };
    Stepper* a = add("a");
    Stepper* b = add("b");
    Stepper* c = add("c");
    Stepper* d = add("d");
    // Pooled pieces: many inactive components the frame must not reach.
    Node* pool = scene.createNode("pool");
    for (int i = 0; i < 50; ++i) add("pooled")->node().setParent(pool, false);
    pool->setActive(false);
    scene.startAndUpdate();  // every one starts
    EXPECT_EQ(scene.activeComponentCount(), 4u);
    g_seen.clear();

    struct Case {
        const char* what;
        std::function<void()> setUp;  // before the frame
        std::vector<std::string> frame, next;
    };
    const std::vector<Case> cases = {
        {"later one switched on runs now",
         [&] {
             c->node().setActive(false);
             b->onUpdate = [&] { c->node().setActive(true); };
         },
         {"a", "b", "c", "d"},
         {"a", "b", "c", "d"}},
        {"earlier one switched on waits a frame",
         [&] {
             a->node().setActive(false);
             c->onUpdate = [&] { a->node().setActive(true); };
         },
         {"b", "c", "d"},
         {"a", "b", "c", "d"}},
        {"switched off and on again runs once",
         [&] {
             a->onUpdate = [&] {
                 for (int i = 0; i < 3; ++i) {
                     d->node().setActive(false);
                     d->node().setActive(true);
                 }
             };
         },
         {"a", "b", "c", "d"},
         {"a", "b", "c", "d"}},
        {"switched off by an earlier one is skipped",
         [&] { b->onUpdate = [&] { d->setEnabled(false); }; },
         {"a", "b", "c"},
         {"a", "b", "c"}},
        {"pooled pieces taken out run from the next frame",
         [&] { d->onUpdate = [&] { pool->setActive(true); }; },
         {"a", "b", "c", "d"},
         {"a", "b", "c", "d"}},
    };
    for (const Case& k : cases) {
        for (Stepper* s : {a, b, c, d}) {
            s->onUpdate = nullptr;
            s->node().setActive(true);
            s->setEnabled(true);
        }
        pool->setActive(false);
        scene.startAndUpdate();
        g_seen.clear();
        k.setUp();
        scene.startAndUpdate();
        EXPECT_EQ(g_seen, k.frame) << k.what;
        for (Stepper* s : {a, b, c, d}) s->onUpdate = nullptr;
        g_seen.clear();
        scene.startAndUpdate();
        std::vector<std::string> next = k.next;
        if (pool->activeSelf()) next.insert(next.end(), 50, "pooled");
        EXPECT_EQ(g_seen, next) << k.what;
        g_seen.clear();
    }
    EXPECT_EQ(scene.activeComponentCount(), 54u);
    pool->setActive(false);
    EXPECT_EQ(scene.activeComponentCount(), 4u);
    scene.clear();
}

TEST(SceneActivation, ManyComingAliveAtOnceFallInAmongTheLiveOnesByCreation) {
    Scene& scene = Scene::get();
    scene.clear();
    g_seen.clear();
    // Pooled pieces made between live ones, as a track's pools and pieces are: the pooled
    // half comes alive at once (too many to move in one by one).
    Node* pool = scene.createNode("pool");
    pool->setActive(false);
    std::vector<std::string> order;
    for (int i = 0; i < 80; ++i) {
        auto* s = scene.createNode("n")->addComponent<Stepper>();
        s->tag = std::to_string(i);
        if (i % 2) s->node().setParent(pool, false);
        order.push_back(s->tag);
    }
    scene.startAndUpdate();
    EXPECT_EQ(scene.activeComponentCount(), 40u);
    pool->setActive(true);
    g_seen.clear();
    scene.startAndUpdate();
    EXPECT_EQ(g_seen, order);
    // Off and on again: the same order, from the list kept for the merge.
    pool->setActive(false);
    pool->setActive(true);
    g_seen.clear();
    scene.startAndUpdate();
    EXPECT_EQ(g_seen, order);
    scene.clear();
}

namespace {
// Destroys a sibling node and flushes destruction from inside its own activation.
class Flusher : public Component {
    GLOMER_COMPONENT(Flusher)
public:
    Ref<Node> victim;
    void onEnable() override {
        g_seen.push_back("flush+");
        if (victim) {
            victim->destroy();
            Scene::get().flushDestroyed();
        }
    }
};
}  // namespace

// A component destroyed outright while the subtree it is in is being switched on is not
// reached after it is gone (the sanitizers see a use after free otherwise).
TEST(SceneActivation, ComponentDestroyedDuringASwitchIsNotReached) {
    Scene& scene = Scene::get();
    scene.clear();
    g_seen.clear();
    Node* root = scene.createNode("root");
    root->setActive(false);
    auto* f = scene.createNode("first", root)->addComponent<Flusher>();
    Node* victim = scene.createNode("victim", root);
    victim->addComponent<Switcher>()->tag = "victim";
    scene.createNode("last", root)->addComponent<Switcher>()->tag = "last";
    f->victim = victim;
    root->setActive(true);
    EXPECT_EQ(g_seen, (std::vector<std::string>{"flush+", "last+"}));
    EXPECT_EQ(root->childCount(), 2u);
    scene.clear();
}

namespace {
// Counts its updates, in a shared log of creation numbers.
std::vector<int> g_updates;
class Counter : public Component {
    GLOMER_COMPONENT(Counter)
public:
    int id = 0;
    std::function<void()> onUpdate;
    void update() override {
        g_updates.push_back(id);
        if (onUpdate) onUpdate();
    }
};

bool activeByWalk(const Node* n) {
    for (; n; n = n->parent()) {
        if (!n->activeSelf()) return false;
    }
    return true;
}

glm::vec3 positionByWalk(const Node* n) {
    glm::mat4 m(1.f);
    std::vector<const Node*> chain;
    for (; n; n = n->parent()) chain.push_back(n);
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        const Node* c = *it;
        m = m * glm::translate(glm::mat4(1.f), c->localPosition()) *
            glm::mat4_cast(c->localRotation()) * glm::scale(glm::mat4(1.f), c->localScale());
    }
    return glm::vec3(m[3]);
}
}  // namespace

// Random switching, moving and re-parenting on a small tree, some of it from inside updates:
// every node's active state and world place match the ones worked out from its ancestors, and
// each frame updates exactly the enabled components on active nodes that were started, once
// each, in creation order (a walk over every component is the reference).
TEST(SceneActivation, RandomSwitchesKeepStateAndUpdateOrderAsAFullWalkWould) {
    Scene& scene = Scene::get();
    scene.clear();
    g_updates.clear();
    uint32_t rng = 12345;
    auto next = [&](uint32_t n) {
        rng = rng * 1664525u + 1013904223u;
        return (rng >> 8) % n;
    };
    std::vector<Node*> nodes;
    std::vector<Counter*> comps;
    nodes.push_back(scene.createNode("r0"));
    nodes.push_back(scene.createNode("r1"));
    for (int i = 0; i < 60; ++i) {
        Node* n = scene.createNode("n", nodes[next(uint32_t(nodes.size()))]);
        nodes.push_back(n);
        for (uint32_t k = next(3); k > 0; --k) {
            auto* c = n->addComponent<Counter>();
            c->id = int(comps.size());
            comps.push_back(c);
        }
    }
    auto randomOp = [&] {
        Node* n = nodes[next(uint32_t(nodes.size()))];
        switch (next(5)) {
            case 0:
            case 1:
                n->setActive(!n->activeSelf());
                break;
            case 2:
                comps[next(uint32_t(comps.size()))]->setEnabled(next(2) == 0);
                break;
            case 3: {
                Node* p = next(4) == 0 ? nullptr : nodes[next(uint32_t(nodes.size()))];
                n->setParent(p, next(2) == 0);
                break;
            }
            default:
                // The same place again as often as a new one.
                n->setLocalPosition(next(2) ? n->localPosition()
                                            : glm::vec3(float(next(7)), float(next(5)), 1.f));
                n->setLocalEulerAngles({0.f, float(next(4)) * 30.f, 0.f});
                break;
        }
    };
    for (int frame = 0; frame < 300; ++frame) {
        for (uint32_t k = next(6); k > 0; --k) randomOp();
        // Some switching from inside the frame, by components part-way through it.
        for (Counter* c : comps) c->onUpdate = nullptr;
        for (uint32_t k = next(3); k > 0; --k) {
            const int ops = int(next(40));
            comps[next(uint32_t(comps.size()))]->onUpdate = [&, ops] {
                for (int i = 0; i < ops; ++i) randomOp();
            };
        }
        g_updates.clear();
        scene.startAndUpdate();
        // Each once, in creation order, and only ones that were live.
        for (size_t i = 1; i < g_updates.size(); ++i)
            ASSERT_LT(g_updates[i - 1], g_updates[i]) << "frame " << frame;
        for (Node* n : nodes) {
            ASSERT_EQ(n->activeInHierarchy(), activeByWalk(n)) << "frame " << frame;
            const glm::vec3 d = n->position() - positionByWalk(n);
            ASSERT_LT(glm::dot(d, d), 1e-6f) << "frame " << frame;
        }
        // Everything live after the frame and started is updated in the next frame.
        for (Counter* c : comps) c->onUpdate = nullptr;
        std::vector<int> want;
        for (size_t i = 0; i < comps.size(); ++i) {
            if (comps[i]->isActiveAndEnabled()) want.push_back(int(i));
        }
        scene.startAndUpdate();  // starts any new ones; their first update is in this frame
        g_updates.clear();
        scene.startAndUpdate();
        ASSERT_EQ(g_updates, want) << "frame " << frame;
        ASSERT_EQ(scene.activeComponentCount(), want.size()) << "frame " << frame;
    }
    scene.clear();
}

// A component made ahead and woken later plays exactly as one added at the moment of waking:
// it is found by no query, dumped and cloned by nobody, stepped by no frame until then, and
// once woken it comes last among its node's components and in the update order.
TEST(SceneActivation, DormantComponentWokenLaterActsAsOneAddedThen) {
    Scene& scene = Scene::get();
    ComponentRegistry::add("Stepper", [] { return std::unique_ptr<Component>(new Stepper); });
    auto run = [&](bool ahead) {
        scene.clear();
        g_seen.clear();
        Node* piece = scene.createNode("piece");
        auto* own = piece->addComponent<Stepper>();
        own->tag = "own";
        if (ahead) {
            Stepper* d = piece->addDormantComponent<Stepper>();
            d->tag = "late";
            EXPECT_EQ(piece->getComponents<Stepper>(), std::vector<Stepper*>{own});
            EXPECT_EQ(SceneDump::node(*piece)["components"].size(), 1u);
            Node* copy = scene.instantiate(*piece);
            EXPECT_EQ(copy->components().size(), 1u);
            copy->destroy();
            scene.flushDestroyed();
        }
        auto* later = scene.createNode("later")->addComponent<Stepper>();
        later->tag = "other";
        // Something else on the piece, made after the dormant one.
        piece->addComponent<Switcher>()->tag = "switch";
        g_seen.clear();
        scene.startAndUpdate();
        EXPECT_EQ(g_seen, (std::vector<std::string>{"own", "other"}));
        g_seen.clear();
        bool done = false;
        own->onUpdate = [&, ahead] {
            if (done) return;
            done = true;
            Stepper* s = ahead ? piece->wakeComponent<Stepper>() : piece->addComponent<Stepper>();
            ASSERT_NE(s, nullptr);
            s->tag = "late";
        };
        scene.startAndUpdate();
        scene.startAndUpdate();
        std::vector<std::string> names;
        for (const auto& c : piece->components()) names.push_back(c->typeName());
        EXPECT_EQ(piece->wakeComponent<Stepper>(), nullptr);  // none left to wake
        const std::vector<std::string> seen = g_seen;
        scene.clear();
        return std::make_pair(seen, names);
    };
    const auto fresh = run(false);
    EXPECT_EQ(fresh.first, (std::vector<std::string>{"own", "other", "own", "other", "late"}));
    EXPECT_EQ(run(true), fresh);
}
