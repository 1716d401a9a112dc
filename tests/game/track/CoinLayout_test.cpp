// Coin layouts: where the copies of a unit or combination land along a line or
// a curve, pixel pictures, and layouts that would never end.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/Random.h"
#include "engine/render/MeshRenderer.h"
#include "game/track/objects/CoinComponent.h"
#include "game/track/objects/SceneObjComponent.h"
#include "support/Fixture.h"
#include "support/TrackFixture.h"

namespace tf = track_fixture;
using nlohmann::json;

namespace {

class CoinLayoutTest : public WorldTest {
protected:
    tf::AuthoredScene world;
    GameSceneMgr* mgr = nullptr;

    void SetUp() override {
        WorldTest::SetUp();
        Laya::Init();
        json units = json::array();
        units.push_back({{"id", 0}, {"poses", {tf::v3(0, 0, 0)}}});                 // 1
        units.push_back({{"id", 1}, {"isPixelImg", true}, {"pixelPos", {1}}});      // 2
        units.push_back({{"id", 1}, {"isPixelImg", true}, {"pixelPos", {32768}}});  // 3
        units.push_back(
            {{"id", 2}, {"isPixelImg", true}, {"isSinglePixel", true}, {"pixelPos", {1}}});
        units.push_back({{"id", 0}, {"poses", {tf::v3(0, 0, 0), tf::v3(0.5f, 0, 0)}}});  // 5
        units.push_back(
            {{"id", 1}, {"isPixelImg", true}, {"isShuLiPix", true}, {"pixelPos", {1, 1}}});
        json combos = json::array();
        combos.push_back({{"id", 1},
                          {"units",
                           {{{"id", 1}, {"c", tf::rgba(1, 0, 0)}, {"z", 0}},
                            {{"id", 0}, {"c", tf::rgba(1, 0, 0)}, {"z", 0}},
                            {{"id", 1}, {"c", tf::rgba(0, 0, 1)}, {"z", 0.3f}}}}});
        json lvls = json::array();
        lvls.push_back({{"id", 0}, {"hardLvl", 6}, {"length", 3}, {"roads", {1, 1, 1}}});
        tf::useLevels(
            json{{"lvls", lvls}, {"coinUnits", units}, {"coinCombinations", combos}}.dump());
        world = tf::buildScene();
        mgr = &GameSceneMgr::inst();
        mgr->Init(world.scene, world.resources, world.fog);
        // The world has rolled on and been lifted: layouts still land in track coordinates.
        world.scene->setPosition({0.f, 0.5f, -30.f});
        Log::clearErrors();  // the loader's word on the member that names no unit
    }

    static CoinUnitGroup line(int id, glm::vec3 start, float rateX, float space, int length) {
        CoinUnitGroup g;
        g.id = id;
        g.startPos = {start.x, start.y, start.z};
        g.formula = 1;
        g.lookAt = 1;
        g.rateX = rateX;
        g.space = space;
        g.length = length;
        return g;
    }
    // Track positions of the placed blocks, in placing order.
    std::vector<glm::vec3> lay(const CoinUnitGroup& g, int offset = 0, bool combination = false) {
        SceneViewMgr& v = *mgr->viewMgr;
        const size_t before = v.objs.size();
        v.showCoins(g, offset, 0, combination);
        std::vector<glm::vec3> out;
        for (size_t i = before; i < v.objs.size(); ++i) {
            Node& n = v.objs[i]->node();
            EXPECT_EQ(n.parent(), mgr->coinP.get());
            out.push_back(n.localPosition());
        }
        return out;
    }
    void clear() {
        mgr->viewMgr->returnPool();
        for (auto& so : mgr->viewMgr->objs) so->isAdded = false;
        mgr->viewMgr->objs.clear();
    }
};

void expectNear(const glm::vec3& a, const glm::vec3& b) {
    EXPECT_NEAR(a.x, b.x, 1e-4f);
    EXPECT_NEAR(a.y, b.y, 1e-4f);
    EXPECT_NEAR(a.z, b.z, 1e-4f);
}

TEST_F(CoinLayoutTest, LineCopiesLieAtEveryStepBeforeTheLength) {
    const auto at = lay(line(1, {1.f, 0.5f, 2.f}, 0.1f, 2.f, 5), 3);
    ASSERT_EQ(at.size(), 3u);
    expectNear(at[0], {1.f, 0.28f, 32.f});
    expectNear(at[1], {1.2f, 0.28f, 34.f});
    expectNear(at[2], {1.4f, 0.28f, 36.f});
    // Turned along the path, a single block still sits on the path point.
    clear();
    CoinUnitGroup g = line(1, {1.f, 0.5f, 2.f}, 0.1f, 2.f, 5);
    g.lookAt = 0;
    const auto turned = lay(g, 3);
    ASSERT_EQ(turned.size(), 3u);
    expectNear(turned[2], {1.4f, 0.28f, 36.f});
    // Each placed block was reset as a free block of its coin template.
    auto* coin = mgr->viewMgr->objs.back()->coin.get();
    ASSERT_NE(coin, nullptr);
    EXPECT_EQ(coin->type, 0);
    EXPECT_FALSE(coin->isAttach);
    EXPECT_EQ(mgr->viewMgr->objs.back()->poolToken, "coin0");
}

TEST_F(CoinLayoutTest, AFlatCurveIsAStraightLineAtTheRoad) {
    CoinUnitGroup g = line(1, {0.f, 1.f, 0.f}, 0.7f, 1.f, 4);
    g.formula = 0;
    g.xRange = 0;
    g.maxY = 0;
    g.rateY = 2;
    for (const glm::vec3& p : lay(g)) {
        EXPECT_NEAR(p.x, 0.f, 1e-5f);
        EXPECT_NEAR(p.y, 0.78f, 1e-5f);
    }
    // A wave starts at its peak.
    clear();
    g.maxY = 1;
    const auto wave = lay(g);
    EXPECT_NEAR(wave.front().y, 1.f + 1.f - 0.22f, 1e-5f);
}

TEST_F(CoinLayoutTest, PixelPicturesAreCentredOnTheirColumns) {
    struct Case {
        int unit;
        int spaceUnit;
        float x;
    };
    // Column 0 and column 15 of a normal picture; the single-pixel picture one step right;
    // a quarter-step gap per spaceUnit widens every column step.
    for (const Case& c :
         std::vector<Case>{{2, 0, -0.88f}, {3, 0, 0.77f}, {4, 0, -0.77f}, {2, 4, -1.76f}}) {
        CoinUnitGroup g = line(c.unit, {0.f, 0.22f, 0.f}, 0.f, 1.f, 1);
        g.spaceUnit = c.spaceUnit;
        const auto at = lay(g);
        ASSERT_EQ(at.size(), 1u) << c.unit;
        EXPECT_NEAR(at[0].x, c.x, 1e-5f) << c.unit << " " << c.spaceUnit;
        clear();
    }
    // Upright pictures stack their rows upwards, flat ones forwards.
    CoinUnitGroup g = line(6, {0.f, 0.22f, 0.f}, 0.f, 1.f, 1);
    auto flat = lay(g);
    ASSERT_EQ(flat.size(), 2u);
    EXPECT_NEAR(flat[1].z - flat[0].z, 0.11f, 1e-5f);
    EXPECT_NEAR(flat[1].y, flat[0].y, 1e-5f);
    clear();
    g.isShuLiPix = true;
    auto upright = lay(g);
    EXPECT_NEAR(upright[1].y - upright[0].y, 0.11f, 1e-5f);
    EXPECT_NEAR(upright[1].z, upright[0].z, 1e-5f);
}

TEST_F(CoinLayoutTest, CombinationMembersRiseByTheirOffsetAndUnknownMembersAreSkipped) {
    const auto at = lay(line(1, {0.f, 0.22f, 0.f}, 0.f, 1.f, 1), 0, true);
    ASSERT_EQ(at.size(), 2u);
    EXPECT_NEAR(at[0].y, 0.f, 1e-5f);
    EXPECT_NEAR(at[1].y, 0.3f, 1e-5f);
    EXPECT_NEAR(at[0].x, at[1].x, 1e-5f);
}

TEST_F(CoinLayoutTest, LayoutsThatPlaceNothing) {
    CoinUnitGroup g = line(1, {0.f, 0.f, 0.f}, 0.f, 1.f, 0);
    EXPECT_TRUE(lay(g).empty());  // no length
    g.length = 5;
    g.formula = 2;
    EXPECT_TRUE(lay(g).empty());  // no such path
    g.formula = 1;
    g.id = 99;
    EXPECT_TRUE(lay(g).empty());  // no such unit
    EXPECT_TRUE(lay(g, 0, true).empty());
    EXPECT_EQ(Log::errorCount(), 0u);
}

TEST_F(CoinLayoutTest, AStepOfZeroOrLessPlacesOneCopyAndKeepsTheHoldersTurn) {
    Node* holder = mgr->viewMgr->tempP.get();
    for (float space : {0.f, -2.f}) {
        holder->setLocalEulerAngles({0.f, 30.f, 0.f});
        CoinUnitGroup g = line(1, {0.f, 0.5f, 0.f}, 0.f, space, 10);
        g.lookAt = 0;
        const auto at = lay(g);
        ASSERT_EQ(at.size(), 1u) << space;
        if (space == 0.f) {
            // Looking at the point it stands on turns nothing.
            const glm::vec3 e = mgr->viewMgr->objs.back()->node().eulerAngles();
            EXPECT_NEAR(e.y, 30.f, 1e-3f);
            EXPECT_FALSE(std::isnan(e.x));
        }
        clear();
    }
}

TEST_F(CoinLayoutTest, ALayoutThatWouldNeverEndIsCutAndLogged) {
    // One block per copy, a step far too small for the length.
    const auto many = lay(line(1, {0.f, 0.f, 0.f}, 0.f, 0.01f, 100000));
    EXPECT_EQ(many.size(), static_cast<size_t>(SceneViewMgr::MAX_LAYOUT_BLOCKS));
    ASSERT_EQ(Log::errorCount(), 1u);
    EXPECT_NE(Log::errors()[0].find("cut"), std::string::npos);
    clear();
    // A step that no longer moves a float forward is cut as well, not looped on for ever.
    const auto stuck = lay(line(1, {0.f, 0.f, 0.f}, 0.f, 1e-9f, 1000));
    EXPECT_EQ(stuck.size(), static_cast<size_t>(SceneViewMgr::MAX_LAYOUT_BLOCKS));
    clear();
    // Two blocks a copy: cut at the same block count.
    const auto pairs = lay(line(5, {0.f, 0.f, 0.f}, 0.f, 0.01f, 100000));
    EXPECT_EQ(pairs.size(), static_cast<size_t>(SceneViewMgr::MAX_LAYOUT_BLOCKS));
    // An ordinary layout right after is whole again.
    clear();
    EXPECT_EQ(lay(line(1, {0.f, 0.f, 0.f}, 0.f, 1.f, 10)).size(), 10u);
}

TEST_F(CoinLayoutTest, BlocksTakeTheLayoutsColourBlendedAlongAGradualPath) {
    CoinUnitGroup g = line(1, {0.f, 0.22f, 0.f}, 0.f, 5.f, 10);
    g.color = {1.f, 0.f, 0.f, 1.f};
    g.colorEnd = {0.f, 0.f, 1.f, 1.f};
    auto colours = [&] {
        std::vector<glm::vec4> out;
        SceneViewMgr& v = *mgr->viewMgr;
        const size_t before = v.objs.size();
        v.showCoins(g, 0, 0, false);
        for (size_t i = before; i < v.objs.size(); ++i)
            out.push_back(v.objs[i]->node().child(0)->getComponent<MeshRenderer>()->color());
        return out;
    };
    auto plain = colours();
    ASSERT_EQ(plain.size(), 2u);
    EXPECT_EQ(plain[1], glm::vec4(1.f, 0.f, 0.f, 1.f));
    clear();
    g.isGradual = true;
    auto blended = colours();
    ASSERT_EQ(blended.size(), 2u);
    EXPECT_EQ(blended[0], glm::vec4(1.f, 0.f, 0.f, 1.f));
    EXPECT_NEAR(blended[1].r, 0.5f, 1e-5f);
    EXPECT_NEAR(blended[1].b, 0.5f, 1e-5f);
    // Combination members keep their own colour.
    clear();
    SceneViewMgr& v = *mgr->viewMgr;
    v.showCoins(line(1, {0.f, 0.22f, 0.f}, 0.f, 1.f, 1), 0, 0, true);
    EXPECT_EQ(v.objs.back()->node().child(0)->getComponent<MeshRenderer>()->color(),
              glm::vec4(0.f, 0.f, 1.f, 1.f));
}

}  // namespace
