/*
 * Drives a live scene through its node and component calls and checks callback order, deferred
 * destruction, lookup, world transforms, cloning and building from JSON. A probe component appends
 * its tag and the callback's name to one global list, so the order of calls across components can
 * be compared as plain strings. The fixture empties that list before each test, and some tests
 * empty it again midway to look at a single phase. The probe also declares node and component
 * references, which cloning and loading must point at the right objects.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Ref.h"
#include "engine/scene/SceneDump.h"
#include "support/Fixture.h"

namespace {
std::vector<std::string> g_calls;

class Probe : public Component {
    GLOMER_COMPONENT(Probe)
public:
    // Callbacks that run before a test sets the tag are logged under "p", which shows whether a
    // value arrived before or after awake.
    std::string tag = "p";
    int32_t count = 0;
    Ref<Node> target;
    Ref<Probe> peer;
    std::vector<Ref<Node>> list;
    // Cloning and loading see just what is declared here, so a new member that should be copied
    // needs a line of its own.
    void describe(Fields& f) override {
        f.field("tag", tag);
        f.field("count", count);
        f.field("target", target);
        f.field("peer", peer);
        f.field("list", list);
    }
    void awake() override { g_calls.push_back(tag + ".awake"); }
    void onEnable() override { g_calls.push_back(tag + ".onEnable"); }
    void start() override { g_calls.push_back(tag + ".start"); }
    void update() override {
        g_calls.push_back(tag + ".update");
        // Thrown after the call is logged, so the update is still recorded when it fails.
        if (tag == "thrower") throw std::runtime_error("boom");
    }
    void lateUpdate() override { g_calls.push_back(tag + ".lateUpdate"); }
    void onDisable() override { g_calls.push_back(tag + ".onDisable"); }
    void onDestroy() override { g_calls.push_back(tag + ".onDestroy"); }
};
GLOMER_REGISTER_COMPONENT(Probe)

class Derived : public Probe {
    // Adds nothing of its own: it lets a lookup by the base type meet an object of a derived one.
    GLOMER_COMPONENT(Derived)
};
GLOMER_REGISTER_COMPONENT(Derived)

class SceneTest : public WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        // Runs after the base set-up, so entries from an earlier test or from that set-up do not
        // reach the test body.
        g_calls.clear();
    }
};
}  // namespace

TEST_F(SceneTest, LifecycleRunsInFrameOrderOnlyWhileActiveAndEnabled) {
    Node* n = Scene::get().createNode("n");
    auto* p = n->addComponent<Probe>();
    p->tag = "a";  // set after awake, which already ran with the default tag
    step();
    step();
    // Adding the component wakes and enables it at once, while start waits for the first frame and
    // runs just before the first update. The second frame repeats update and lateUpdate without
    // another start.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"p.awake", "p.onEnable", "a.start", "a.update",
                                                 "a.lateUpdate", "a.update", "a.lateUpdate"}));
    g_calls.clear();
    n->setActive(false);
    step();
    // The node is already inactive, so this logs nothing. Activating the node next does not enable
    // the component either: both switches have to be on, which happens at the last setEnabled.
    p->setEnabled(false);
    n->setActive(true);
    step();
    p->setEnabled(true);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"a.onDisable", "a.onEnable"}));
}

TEST_F(SceneTest, InactiveNodeDefersAwakeUntilFirstActivation) {
    Node* parent = Scene::get().createNode("parent");
    parent->setActive(false);
    Node* child = Scene::get().createNode("child", parent);
    // The child itself is active, but its parent is not, and that is enough to hold back awake.
    child->addComponent<Probe>();
    step();
    EXPECT_TRUE(g_calls.empty());
    parent->setActive(true);
    // Both calls happen inside setActive, with no frame in between; start is absent because it
    // waits for one.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"p.awake", "p.onEnable"}));
}

TEST_F(SceneTest, DestructionIsDeferredAndHandlesReadNullAfter) {
    Node* n = Scene::get().createNode("n");
    auto* p = n->addComponent<Probe>();
    Ref<Node> rn(n);
    Ref<Probe> rp(p);
    // Lets the component start and update first, so that after the list is cleared it holds
    // nothing but the teardown calls.
    step();
    g_calls.clear();
    n->destroy();
    EXPECT_TRUE(rn);  // still there for the rest of the frame
    Scene::get().flushDestroyed();
    EXPECT_FALSE(rn);
    EXPECT_FALSE(rp);
    // A component that was enabled is disabled before it is destroyed, so clean-up in onDisable
    // can count on running first.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"p.onDisable", "p.onDestroy"}));
    EXPECT_EQ(Scene::get().nodeCount(), 0u);
}

TEST_F(SceneTest, AnExceptionInACallbackIsLoggedAndTheFrameGoesOn) {
    Node* n = Scene::get().createNode("n");
    n->addComponent<Probe>()->tag = "thrower";
    n->addComponent<Probe>()->tag = "after";
    step();
    // Both probes share a node and the thrower was added first, so its exception must be caught
    // per callback for the second one to be reached.
    EXPECT_NE(std::find(g_calls.begin(), g_calls.end(), "after.update"), g_calls.end());
    // An assertion that stops the test, because the next line reads the first error and needs it
    // to exist.
    ASSERT_GE(Log::errorCount(), 1u);
    EXPECT_NE(Log::errors()[0].find("boom"), std::string::npos);
}

TEST_F(SceneTest, FindByPathAndGetComponentFindsDerivedTypes) {
    Node* cam = Scene::get().createNode("camParent");
    Node* fog = Scene::get().createNode("fog", cam);
    fog->addComponent<Derived>();
    // A path given to the scene starts with a root node's name, while a path given to a node
    // starts below that node and leaves its own name out.
    EXPECT_EQ(Scene::get().find("camParent/fog"), fog);
    EXPECT_EQ(cam->find("fog"), fog);
    EXPECT_EQ(Scene::get().find("camParent/nope"), nullptr);
    EXPECT_EQ(Scene::get().findByName("fog"), fog);
    // A lookup by type accepts derived classes: the node holds a Derived and is asked for a Probe.
    EXPECT_NE(fog->getComponent<Probe>(), nullptr);
    EXPECT_NE(cam->getComponentInChildren<Derived>(), nullptr);
}

TEST_F(SceneTest, WorldTransformsFollowParents) {
    Node* a = Scene::get().createNode("a");
    Node* b = Scene::get().createNode("b", a);
    a->setLocalPosition({0, 0, 10});
    a->setLocalScale({2, 2, 2});
    b->setLocalPosition({1, 0, 0});
    // The parent's scale applies to the child's offset before the parent's position is added: x is
    // 1 * 2 + 0 = 2 and z is 0 * 2 + 10 = 10.
    EXPECT_FLOAT_EQ(b->position().x, 2.f);
    EXPECT_FLOAT_EQ(b->position().z, 10.f);
    // The scaled offset (2, 0, 0) turns to (0, 0, -2), so z becomes 10 - 2 = 8. The child's
    // position was already read above, so a stored world transform has to be refreshed when the
    // parent changes.
    a->setLocalEulerAngles({0, 90, 0});  // +X turns to -Z
    EXPECT_NEAR(b->position().z, 8.f, 1e-4f);
    // Passing true keeps the world place, so the local transform must be worked out anew for the
    // missing parent.
    b->setParent(nullptr, true);
    EXPECT_NEAR(b->position().z, 8.f, 1e-4f);
    b->lookAt(b->position());  // same point: rotation kept
    EXPECT_NEAR(b->position().z, 8.f, 1e-4f);
}

TEST_F(SceneTest, InstantiateCopiesFieldsAndRemapsInsideReferences) {
    Node* outside = Scene::get().createNode("outside");
    Node* src = Scene::get().createNode("src");
    Node* kid = Scene::get().createNode("kid", src);
    auto* ps = src->addComponent<Probe>();
    auto* pk = kid->addComponent<Probe>();
    ps->tag = "s";
    ps->count = 7;
    ps->target = kid;
    ps->peer = pk;
    // One entry inside the cloned subtree and one outside it, so a single list covers both rules
    // for references.
    ps->list = {Ref<Node>(kid), Ref<Node>(outside)};
    pk->target = outside;
    // Drops the awake logged when the source's own probes were added, so the first entry later
    // belongs to the copy.
    g_calls.clear();

    Node* copy = Scene::get().instantiate(*src);
    auto* cs = copy->getComponent<Probe>();
    ASSERT_NE(cs, nullptr);
    Node* ckid = copy->find("kid");
    ASSERT_NE(ckid, nullptr);
    EXPECT_EQ(cs->count, 7);
    // A reference into the subtree moves to the matching node of the copy. Left on the source's
    // child, the copy would act on the original.
    EXPECT_EQ(cs->target.get(), ckid);
    EXPECT_EQ(cs->peer.get(), ckid->getComponent<Probe>());
    EXPECT_EQ(cs->list[0].get(), ckid);
    // Nodes outside the subtree have no copy, so the reference stays on the original.
    EXPECT_EQ(cs->list[1].get(), outside);
    EXPECT_EQ(ckid->getComponent<Probe>()->target.get(), outside);
    // awoken with the copied fields already set
    EXPECT_EQ(g_calls.front(), "s.awake");
}

TEST_F(SceneTest, SceneFileBuildsNodesResolvesReferencesAndRejectsAbsurdValues) {
    auto j = nlohmann::json::parse(R"([
      {"name": "root", "position": [1, 2, 3], "rotation": [0, 90, 0],
       "components": [{"type": "Probe", "fields": {"tag": "r", "count": 4, "target": "root/a/b",
                                                    "peer": "root/a/b", "list": ["root", "./a"]}}],
       "children": [{"name": "a", "active": false,
                     "children": [{"name": "b", "components": [{"type": "Probe"}]}]}]},
      {"name": "odd", "scale": [1e30, 1, 1],
       "components": [{"type": "Probe", "fields": {"count": "many", "target": "nowhere"}},
                      {"type": "NoSuchType"}]}
    ])");
    // The target "root/a/b" lies below the node whose component names it, so references can be
    // resolved only once the nodes exist. A path starting with "./" is taken from the node that
    // holds the component.
    auto made = Scene::get().buildFromJson(j, nullptr, "test");
    // Only top-level nodes are returned; nested ones are reached through them.
    ASSERT_EQ(made.size(), 2u);
    Node* root = made[0];
    auto* p = root->getComponent<Probe>();
    EXPECT_EQ(p->count, 4);
    EXPECT_EQ(p->target.get(), root->find("a/b"));
    // The path names a node, and the handle takes the Probe found on it. That probe sits under the
    // inactive "a" and has not woken, which does not stop it from being referenced.
    EXPECT_EQ(p->peer.get(), root->find("a/b")->getComponent<Probe>());
    EXPECT_EQ(p->list[1].get(), root->find("a"));
    EXPECT_FLOAT_EQ(root->localPosition().y, 2.f);
    EXPECT_FALSE(root->find("a")->activeSelf());
    // The absurd scale is refused and the default of 1 stays, while the node is still built with
    // its usable component.
    EXPECT_EQ(made[1]->localScale().x, 1.f);
    EXPECT_EQ(made[1]->getComponent<Probe>()->count, 0);
    // An exact count, so a needless extra error fails here just as a missing one does.
    EXPECT_EQ(Log::errorCount(), 4u);  // scale, count, target, unknown type
    // awake waited for the fields
    EXPECT_EQ(g_calls.front(), "r.awake");

    // Reads the state back from the live scene and not from the JSON it was built from, with nodes
    // and children in the order they were made.
    auto dump = SceneDump::scene();
    EXPECT_EQ(dump[0]["name"], "root");
    EXPECT_EQ(dump[0]["components"][0], "Probe");
    EXPECT_EQ(dump[0]["children"][0]["activeInHierarchy"], false);
    EXPECT_FLOAT_EQ(dump[0]["position"][2].get<float>(), 3.f);
}
