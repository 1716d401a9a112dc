/*
 * Checks the pools that lend out scene nodes and plain objects and take them back. A node is taken
 * with a template, a key and a parent; it is cloned when no free one fits, and on return it is
 * queued under the key until it is asked for again. Rundle::NodePoolManager, called Track here,
 * also gives its nodes an id in a NodePoolUnit and keeps them registered by key in dics. The tests
 * compare pointers and count free and used nodes to tell reuse from cloning.
 */
#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>
#include <set>

#include "game/track/NodePoolManager.h"
#include "game/track/ObjectCollecter.h"
#include "game/track/ObjectPoolManager.h"
#include "game/track/RundleNodePoolManager.h"
#include "support/Fixture.h"

using Track = Rundle::NodePoolManager;

namespace {

class PoolTest : public WorldTest {
protected:
    Node* tmpl = nullptr;
    Node* parent = nullptr;

    void SetUp() override {
        WorldTest::SetUp();
        tmpl = Scene::get().createNode("road_tmpl");
        Scene::get().createNode("side", tmpl);
        parent = Scene::get().createNode("roads");
    }
    static bool logged(const char* what) {
        for (const auto& e : Log::errors()) {
            if (e == what) return true;
        }
        return false;
    }
};

}  // namespace

TEST_F(PoolTest, TakenNodesComeBackAndAreReused) {
    Track& pools = Track::inst();
    Node* a = pools.GetGoFromPool(tmpl, "road0", parent);
    ASSERT_NE(a, nullptr);
    EXPECT_NE(a, tmpl);
    EXPECT_EQ(a->parent(), parent);
    EXPECT_TRUE(a->activeInHierarchy());
    EXPECT_NE(a->findChild("side"), nullptr);
    EXPECT_EQ(pools.usedCount("road0"), 1u);

    pools.ReturnGoPool(a, "road0");
    pools.ReturnGoPool(a, "road0");  // twice: still queued once
    EXPECT_EQ(pools.freeCount("road0"), 1u);
    EXPECT_EQ(pools.usedCount("road0"), 0u);
    // A free node is moved under the pools' own root and is itself switched off, so it stays
    // hidden whatever the state of that root.
    EXPECT_TRUE(a->isChildOf(pools.pooltF()));
    EXPECT_FALSE(a->activeInHierarchy());
    EXPECT_EQ(pools.pooltF()->name(), "pools");
    EXPECT_FALSE(a->activeSelf());

    Node* other = Scene::get().createNode("elsewhere");
    EXPECT_EQ(pools.GetGoFromPool(tmpl, "road0", other), a);
    EXPECT_TRUE(a->activeInHierarchy());
    EXPECT_EQ(a->parent(), other);
    const size_t nodes = Scene::get().nodeCount();
    for (int i = 0; i < 50; ++i) {
        pools.ReturnGoPool(a, "road0");
        EXPECT_EQ(pools.GetGoFromPool(tmpl, "road0", parent), a);
    }
    EXPECT_EQ(Scene::get().nodeCount(), nodes);  // nothing made once warm
}

// A node's last use must not reach its next one: a pick-up that spun, an obstacle that flew off,
// a ball squashed at its death all come out of the pool in their template's pose, down the tree.
// (A piece's rotation turns its trigger box, so a run that met a spun piece plays differently.)
TEST_F(PoolTest, ATakenNodeHasItsTemplatesPoseWhateverItsLastUseLeft) {
    Track& pools = Track::inst();
    // The template gets a pose of its own before the first take, so that a return to this pose can
    // be told from a reset to no rotation and unit scale.
    tmpl->setLocalRotation(glm::angleAxis(0.5f, glm::vec3(0.f, 1.f, 0.f)));
    tmpl->setLocalScale({1.f, 2.f, 1.f});
    tmpl->findChild("side")->setLocalPosition({0.5f, 0.f, 0.f});
    Node* a = pools.GetGoFromPool(tmpl, "tool1", parent);
    a->setLocalPosition({1.f, 2.f, 3.f});
    a->setLocalRotation(glm::angleAxis(2.f, glm::vec3(0.f, 1.f, 0.f)));
    a->setLocalScale({3.f, 3.f, 3.f});
    a->findChild("side")->setLocalEulerAngles({0.f, 0.f, 90.f});
    a->findChild("side")->setLocalPosition({0.f, 1.f, 0.f});
    Node* stuck = Scene::get().createNode("block", a);  // not the template's
    stuck->setLocalPosition({0.f, 0.f, 7.f});
    pools.ReturnGoPool(a, "tool1");
    ASSERT_EQ(pools.GetGoFromPool(tmpl, "tool1", parent), a);
    // The root and its child are compared exactly, with no tolerance. The added block has no
    // partner in the template, so it keeps the position it was given.
    for (const auto& [n, t] :
         {std::pair{a, tmpl}, {a->findChild("side"), tmpl->findChild("side")}}) {
        EXPECT_EQ(n->localPosition(), t->localPosition()) << n->name();
        EXPECT_EQ(n->localRotation(), t->localRotation()) << n->name();
        EXPECT_EQ(n->localScale(), t->localScale()) << n->name();
    }
    EXPECT_EQ(stuck->localPosition(), glm::vec3(0.f, 0.f, 7.f));
}

TEST_F(PoolTest, IdsAreUniqueAcrossKeysAndAKeyKeepsItsNodes) {
    Track& pools = Track::inst();
    Node* a = pools.GetGoFromPool(tmpl, "road0", parent);
    Node* b = pools.GetGoFromPool(tmpl, "coin2", parent);
    Node* c = pools.GetGoFromPool(tmpl, "road0", parent);
    // One counter serves both keys: taking from road0, coin2 and road0 gives 0, 1 and 2.
    EXPECT_EQ(a->getComponent<Rundle::NodePoolUnit>()->id, 0);
    EXPECT_EQ(b->getComponent<Rundle::NodePoolUnit>()->id, 1);
    EXPECT_EQ(c->getComponent<Rundle::NodePoolUnit>()->id, 2);

    pools.ReturnAllObjes("road0");
    EXPECT_EQ(pools.freeCount("road0"), 2u);
    EXPECT_FALSE(a->activeSelf());
    EXPECT_FALSE(c->activeSelf());
    EXPECT_TRUE(b->activeSelf());
    // A key that was never used: nothing happens and no pool is made.
    pools.ReturnAllObjes("hill4");
    EXPECT_FALSE(pools.hasPool("hill4"));

    // Given back under another key: queued there, but still registered under its own.
    pools.ReturnGoPool(b, "road0");
    EXPECT_EQ(pools.freeCount("road0"), 3u);
    // Node b keeps id 1 in the registry of coin2. The queue of road0 now holds three nodes but its
    // registry knows a and c, so two of the three takes give these and the third has to be a new
    // clone.
    EXPECT_EQ(Track::dics["coin2"].count(1), 1u);
    EXPECT_EQ(Track::dics["road0"].count(1), 0u);
    std::set<Node*> taken;
    for (int i = 0; i < 3; ++i) taken.insert(pools.GetGoFromPool(tmpl, "road0", parent));
    EXPECT_EQ(taken.count(b), 0u);  // not a node of "road0"
    EXPECT_EQ(taken.count(a) + taken.count(c), 2u);
}

TEST_F(PoolTest, AClonedPooledNodeGetsItsOwnId) {
    Track& pools = Track::inst();
    // An effect node that is pooled and also the template of more copies of itself.
    Node* eff = Scene::get().createNode("FX_QZT_Smoke");
    // Returning a node that was never taken enrols it in the pool, which is why the first take
    // gives eff itself. The second take finds nothing free and clones eff together with its
    // NodePoolUnit; if the copied id were kept, two nodes would claim one registry entry.
    pools.ReturnGoPool(eff, "eff_enterScene");
    Node* first = pools.GetGoFromPool(eff, "eff_enterScene", parent);
    EXPECT_EQ(first, eff);
    Node* second = pools.GetGoFromPool(eff, "eff_enterScene", parent);
    ASSERT_NE(second, eff);
    const int32_t id1 = eff->getComponent<Rundle::NodePoolUnit>()->id;
    const int32_t id2 = second->getComponent<Rundle::NodePoolUnit>()->id;
    EXPECT_NE(id1, id2);
    pools.ReturnGoPool(second, "eff_enterScene");
    pools.ReturnGoPool(eff, "eff_enterScene");
    EXPECT_EQ(pools.freeCount("eff_enterScene"), 2u);
    // Free nodes leave in the order they came back, and second was returned before eff.
    EXPECT_EQ(pools.GetGoFromPool(eff, "eff_enterScene", parent), second);
    EXPECT_EQ(pools.GetGoFromPool(eff, "eff_enterScene", parent), eff);
}

TEST_F(PoolTest, EmptyKeysAndVanishedNodes) {
    Track& pools = Track::inst();
    Node* loose = pools.GetGoFromPool(tmpl, "", parent);
    ASSERT_NE(loose, nullptr);
    EXPECT_TRUE(logged("key == null"));
    EXPECT_EQ(loose->getComponent<Rundle::NodePoolUnit>()->id, -1);  // not registered
    Log::clearErrors();
    pools.ReturnGoPool(loose, "");
    EXPECT_TRUE(logged("key == null"));
    // Without a key the node is neither queued nor switched off, so it is left with the caller.
    EXPECT_TRUE(loose->activeSelf());
    pools.ReturnGoPool(nullptr, "road0");
    EXPECT_EQ(pools.GetGoFromPool(nullptr, "road0", parent), nullptr);

    // A free node destroyed meanwhile is passed over.
    Node* a = pools.GetGoFromPool(tmpl, "road1", parent);
    pools.ReturnGoPool(a, "road1");
    a->destroy();
    Scene::get().flushDestroyed();
    // After the flush the pointer a is no longer good, though its entry was queued before. So b is
    // checked for being active and is not compared with a.
    Node* b = pools.GetGoFromPool(tmpl, "road1", parent);
    ASSERT_NE(b, nullptr);
    EXPECT_TRUE(b->activeInHierarchy());

    pools.CleanAllObjs("road1");
    EXPECT_FALSE(pools.hasPool("road1"));
    EXPECT_EQ(Track::dics.count("road1"), 0u);
}

TEST_F(PoolTest, UiPoolsKeepNodes) {
    NodePoolManager& ui = NodePoolManager::inst();
    Node* row = ui.GetGoFromPool(tmpl, "row", parent);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->parent(), parent);
    ui.ReturnGoPool(row, "row");
    ui.ReturnGoPool(row, "row");
    EXPECT_EQ(ui.freeCount("row"), 1u);
    EXPECT_EQ(ui.GetGoFromPool(tmpl, "row", parent), row);

    // The first row is still out, so row2 is a second clone. Once it is destroyed, ReturnAllObjes
    // queues row alone and still empties the used list.
    Node* row2 = ui.GetGoFromPool(tmpl, "row", parent);
    row2->destroy();
    Scene::get().flushDestroyed();
    ui.ReturnAllObjes("row");  // skips the destroyed one
    EXPECT_EQ(ui.freeCount("row"), 1u);
    EXPECT_EQ(ui.usedCount("row"), 0u);

    // An empty key: an untracked clone beside the template when a parent is given.
    Node* holder = Scene::get().createNode("holder");
    tmpl->setParent(holder);
    Node* c = ui.GetGoFromPool(tmpl, "", parent);
    // The clone lands under holder and not under the parent passed in, which here only says that a
    // parent is wanted.
    EXPECT_EQ(c->parent(), holder);
    Node* d = ui.GetGoFromPool(tmpl, "", nullptr);
    EXPECT_EQ(d->parent(), nullptr);
    EXPECT_EQ(ui.usedCount(""), 0u);
}

TEST(ObjectPools, ObjectsAreReusedAndRegistriesHoldByKey) {
    struct Thing {
        int value = 0;
    };
    ObjectPoolManager& pools = ObjectPoolManager::inst();
    auto a = pools.GetFromPool<Thing>();
    a->value = 5;
    // The pool is chosen by the type alone, with no key. The second return of the same object must
    // not queue it again, or two later takes would share it.
    pools.ReturnPool(a);
    pools.ReturnPool(a);
    EXPECT_EQ(pools.freeCount<Thing>(), 1u);
    EXPECT_EQ(pools.GetFromPool<Thing>(), a);
    auto b = pools.GetFromPool<Thing>();
    EXPECT_NE(b, a);
    // Both a and b are out at this point, which gives the 2 free objects.
    pools.ReturnAllObjes<Thing>();
    EXPECT_EQ(pools.freeCount<Thing>(), 2u);
    pools.CleanAllObjs<Thing>();
    EXPECT_EQ(pools.freeCount<Thing>(), 0u);
    // The manager is shared and this test has no fixture, so it clears up after itself.
    pools.Dispose();

    ObjectCollecter reg;
    reg.AddObj("", 3);
    // An empty key stores nothing, and adding under a key that is in use replaces the value, so
    // "first" cannot be read back.
    EXPECT_TRUE(reg.dic.empty());
    reg.AddObj("row", std::string("first"));
    reg.AddObj("row", std::string("second"));
    ASSERT_NE(reg.GetObj<std::string>("row"), nullptr);
    EXPECT_EQ(*reg.GetObj<std::string>("row"), "second");
    EXPECT_EQ(reg.GetObj<std::string>("none"), nullptr);
    EXPECT_EQ(reg.GetObj<std::string>(""), nullptr);
    reg.Clean();
    EXPECT_EQ(reg.GetObj<std::string>("row"), nullptr);
}
