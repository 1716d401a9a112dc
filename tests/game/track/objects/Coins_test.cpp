// Coin blocks sticking to the ball, the magnet pull, the shell of at most 250 blocks with its
// zones, and blocks knocked off by hits.
#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "game/track/objects/CoinCollectMechine.h"
#include "game/track/objects/CoinCollectZone.h"
#include "tests/game/track/objects/TrackBallFixture.h"

namespace {

class CoinsTest : public TrackBallTest {
protected:
    CoinCollectMechine& shell() { return static_cast<CoinCollectMechine&>(*actor->coinCollecter); }
    // A block that sticks to the ball right away: in reach in the direction `dir`.
    CoinComponent* stick(const glm::vec3& dir) {
        CoinComponent* c = block(model() + glm::normalize(dir) * 0.2f);
        frames(1);
        EXPECT_TRUE(c->isAttach);
        return c;
    }
};

TEST(CoinCollectZoneTest, ZonesFollowTheSignsOfTheLocalPosition) {
    struct Case {
        glm::vec3 pos;
        ZoneType zone;
    };
    const Case cases[] = {
        {{-1, 1, -1}, ZoneType::LFU}, {{-1, 1, 1}, ZoneType::LBU},  {{1, 1, -1}, ZoneType::RFU},
        {{0, 0, -1}, ZoneType::RFU},  {{1, 0, 0}, ZoneType::RBU},   {{-1, -1, -1}, ZoneType::LFD},
        {{-1, -1, 0}, ZoneType::LBD}, {{0, -1, -1}, ZoneType::RFD}, {{1, -1, 1}, ZoneType::RBD},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CoinCollectZone<CoinComponent>::GetZoneType(c.pos), c.zone)
            << c.pos.x << " " << c.pos.y << " " << c.pos.z;
    }
}

TEST_F(CoinsTest, ABlockInReachSticksToTheModelOnTheOuterShellAndCounts) {
    CoinComponent* far = block(model() + glm::vec3(0.f, 0.f, 0.31f));
    CoinComponent* near = block(model() + glm::vec3(0.1f, 0.f, 0.28f));
    frames(1);
    // Reach at size 1: 0.4 x 0.5 x 1 + 0.05 + 0.05 = 0.3.
    EXPECT_FALSE(far->isAttach);
    ASSERT_TRUE(near->isAttach);
    EXPECT_EQ(near->node().parent(), go->child(0));
    EXPECT_NEAR(glm::length(near->node().localPosition()), 0.225f, 1e-5f);
    EXPECT_EQ(game().score, 1);
    EXPECT_EQ(actor->data->coinCount, 1.f);
    EXPECT_EQ(shell().coins.size(), 1u);
    // Stuck: never again, and the magnet no longer moves it.
    EXPECT_FALSE(near->attach(go->child(0)));
    near->beAbsorb(go);
    EXPECT_FALSE(near->absorbingGo);
    // A block that reached the very centre still gets a place on the shell.
    CoinComponent* centre = block(model());
    frames(1);
    EXPECT_NEAR(glm::length(centre->node().localPosition()), 0.225f, 1e-5f);
    // Nothing sticks while the game is not in play.
    game().isPlay = false;
    CoinComponent* later = block(model());
    frames(1);
    EXPECT_FALSE(later->isAttach);
}

TEST_F(CoinsTest, APulledBlockReachesAMovingPullerWithinOneSecond) {
    Node* puller = Scene::get().createNode("puller");
    CoinComponent* c = block({0.f, 0.3f, 6.f});
    GameSceneMgr::inst().actor.reset();  // no ball to stick to: only the pull moves it
    c->beAbsorb(puller);
    for (int f = 0; f < 60; ++f) {
        puller->translate({0.02f, 0.f, 0.05f});
        frames(1);
    }
    EXPECT_NEAR(glm::distance(c->node().position(), puller->position()), 0.f, 1e-4f);
    // The same puller again does not restart the pull.
    c->curAbsorbTime = 0.5f;
    c->beAbsorb(puller);
    EXPECT_EQ(c->curAbsorbTime, 0.5f);
}

TEST_F(CoinsTest, The251stBlockGivesBackTheOldestOfTheFullestZone) {
    // The oldest block of all sits alone below right behind; zone 0 (left, front, up) fills up.
    CoinComponent* oldest = stick({1.f, -1.f, 1.f});
    CoinComponent* firstOfZone0 = stick({-1.f, 1.f, -1.f});
    for (int i = 1; i < 150; ++i) stick({-1.f, 1.f, -1.f - 0.001f * i});
    for (int i = 0; i < 99; ++i) stick({1.f, 1.f, 1.f + 0.001f * i});
    ASSERT_EQ(shell().coins.size(), 250u);
    const size_t free = freeBlocks();
    stick({1.f, 1.f, 1.f});  // the 251st
    EXPECT_EQ(shell().coins.size(), 250u);
    EXPECT_EQ(freeBlocks(), free + 1);
    EXPECT_FALSE(firstOfZone0->node().activeSelf());
    EXPECT_TRUE(oldest->node().activeSelf());
    EXPECT_EQ(shell().zone.dic[0].size(), 149u);
    // A tie keeps the earlier zone.
    CoinCollectZone<CoinComponent> z;
    z.Reset();
    z.Add(ZoneType::RBD, oldest);
    z.Add(ZoneType::LBU, firstOfZone0);
    EXPECT_EQ(z.GetFirstElement(), firstOfZone0);
}

TEST_F(CoinsTest, TheShellSinksOlderBlocksOnlyAfterABlockWasAdded) {
    CoinComponent* a = stick({0.f, 1.f, 0.f});
    frames(1);
    EXPECT_NEAR(glm::length(a->node().localPosition()), 0.225f, 1e-6f);  // one block: untouched
    CoinComponent* b = stick({1.f, 0.f, 0.f});
    CoinComponent* c = stick({0.f, 0.f, 1.f});
    frames(1);
    // n = 3: block b sinks by (3 - b) / 250 of the way from 0.225 to 0.137; the newest keeps 0.225.
    EXPECT_NEAR(glm::length(a->node().localPosition()), 0.225f - 0.088f * 3 / 250, 1e-6f);
    EXPECT_NEAR(glm::length(b->node().localPosition()), 0.225f - 0.088f * 2 / 250, 1e-6f);
    EXPECT_NEAR(glm::length(c->node().localPosition()), 0.225f, 1e-6f);
    a->node().setLocalPosition({0.f, 0.5f, 0.f});
    frames(1);
    EXPECT_EQ(a->node().localPosition(), glm::vec3(0.f, 0.5f, 0.f));  // nothing added since
}

TEST_F(CoinsTest, AHitKnocksOffTheOldestThirdWhichFallsBackIntoThePool) {
    std::vector<CoinComponent*> stuck;
    for (int i = 0; i < 10; ++i)
        stuck.push_back(stick({std::cos(i * 0.6f), 0.5f, std::sin(i * 0.6f)}));
    const size_t free = freeBlocks();
    shell().PlayCoinBombEff(true);
    ASSERT_EQ(shell().coins.size(), 7u);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(stuck[i]->bombing, i < 3) << i;
    EXPECT_EQ(shell().coins[0].get(), &stuck[3]->node());
    EXPECT_EQ(shell().zone.count(), 7u);
    EXPECT_EQ(shell().coinDirs.size(), 7u);  // the cache holds only the shell
    // They fly up first, then fall out of sight and go back to the pool.
    const float y0 = stuck[0]->node().position().y;
    frames(5);
    EXPECT_GT(stuck[0]->node().position().y, y0);
    EXPECT_EQ(stuck[0]->node().parent(), GameSceneMgr::inst().bownCoinPar.get());
    frames(120);
    EXPECT_EQ(freeBlocks(), free + 3);
    EXPECT_FALSE(stuck[0]->bombing);
    // With two blocks on the ball a hit knocks none off.
    shell().Reset();
    stick({0.f, 1.f, 0.f});
    stick({0.f, -1.f, 0.f});
    shell().PlayCoinBombEff(true);
    EXPECT_EQ(shell().coins.size(), 2u);
}

TEST_F(CoinsTest, AllBlocksLeaveTheShellAtTheFlatteningAndTheDeathGivesBackNoneTwice) {
    for (int i = 0; i < 6; ++i) stick({std::cos(i * 1.f), 0.2f, std::sin(i * 1.f)});
    const size_t free = freeBlocks();
    shell().PlayCoinBombEff(false);
    EXPECT_TRUE(shell().coins.empty());
    EXPECT_EQ(shell().zone.count(), 0u);
    shell().DestroyCoins();  // the death after the flattening: the flying blocks keep flying
    EXPECT_EQ(freeBlocks(), free);
    frames(150);
    EXPECT_EQ(freeBlocks(), free + 6);
    // After DestroyCoins the collector holds nothing until the next Reset.
    shell().addCoin(&block({5.f, 0.f, 5.f})->node());
    EXPECT_TRUE(shell().coins.empty());
}

TEST_F(CoinsTest, AFlyOffFromTheVeryCentreKeepsADirection) {
    CoinComponent* c = block({0.f, 0.f, 0.f});
    c->PlayBombEff(go, true);
    EXPECT_TRUE(std::isfinite(c->speedBomb.x));
    EXPECT_TRUE(std::isfinite(c->speedBomb.z));
    EXPECT_NEAR(std::hypot(c->speedBomb.x, c->speedBomb.z), c->po, 1e-4f);
    EXPECT_GE(c->py, 10.f);
    EXPECT_LE(c->py, 15.f);
}

}  // namespace
