// Switching nodes on and off from inside an activation callback.
#include <gtest/gtest.h>

#include <functional>

#include "engine/scene/Ref.h"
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
