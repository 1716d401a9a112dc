/*
 * Checks that a camera rig keeps its origin and that the world's bend changes gradually. The
 * follower tests call Lock again after the rig or its parent has moved. The curve tests put a
 * WorldBend into GlomerEntry::curveCtrl, start a change with setCurve and step frames, then read
 * the bend back from that controller. The last test leaves it to the entry component to find the
 * controller.
 */
#include <gtest/gtest.h>

#include "engine/core/Random.h"
#include "engine/render/WorldBend.h"
#include "game/ball/CameraFollower.h"
#include "game/ball/CurveMgr.h"
#include "game/frame/GlomerEntry.h"
#include "support/Fixture.h"

namespace {
// The entry's curve controller is a weak reference: it reads as none once the
// world's reset has cleared the scene.
class CameraCurve : public WorldTest {};
}  // namespace

TEST_F(CameraCurve, FollowerKeepsTheFirstOriginAndPutsTheRigBack) {
    Node* rig = Scene::get().createNode("camParent");
    rig->setPosition({0, 5, -6});
    auto* f = rig->addComponent<CameraFollower>();
    Node* sceneRoot = Scene::get().createNode("scene");
    f->Lock(sceneRoot);
    EXPECT_TRUE(f->isInit);
    EXPECT_EQ(f->Origin, glm::vec3(0, 5, -6));
    rig->setPosition({3, 1, 2});  // moved by hand
    f->Lock(sceneRoot);
    EXPECT_EQ(f->Origin, glm::vec3(0, 5, -6));
    EXPECT_EQ(rig->position(), glm::vec3(0, 5, -6));
}

TEST_F(CameraCurve, FollowerRecordsTheWorldPositionUnderAParent) {
    Node* holder = Scene::get().createNode("holder");
    holder->setPosition({10, 0, 0});
    Node* rig = Scene::get().createNode("camParent", holder);
    rig->setLocalPosition({0, 2, 0});
    auto* f = rig->addComponent<CameraFollower>();
    f->Lock(nullptr);
    EXPECT_EQ(f->Origin, glm::vec3(10, 2, 0));
    // The origin was taken in world space, so moving the holder back must not shift the rig: Lock
    // restores (10, 2, 0), not the local offset (0, 2, 0).
    holder->setPosition({0, 0, 0});
    f->Lock(nullptr);
    EXPECT_EQ(rig->position(), glm::vec3(10, 2, 0));
}

TEST_F(CameraCurve, CurveEasesTheControllerToARandomTargetAndStopsNearIt) {
    auto* bend = Scene::get().createNode("bend")->addComponent<WorldBend>();
    bend->bendX = 2.0f;
    bend->bendY = 0.0f;
    GlomerEntry::curveCtrl = bend;
    auto* mgr = Scene::get().createNode("curve")->addComponent<CurveMgr>();
    EXPECT_EQ(CurveMgr::inst, mgr);
    EXPECT_EQ(mgr->curveX, glm::vec2(-2, -2));
    EXPECT_EQ(mgr->curveY, glm::vec2(-2, 2));
    EXPECT_EQ(mgr->curveStep, 0.01f);
    Random::seed(7);
    mgr->setCurve();
    EXPECT_TRUE(mgr->isOpen);
    EXPECT_EQ(mgr->curveCur, glm::vec2(2, 0));
    // Both ends of curveX are -2, so x has one possible target whatever the draw; only y is
    // random.
    EXPECT_EQ(mgr->targetCur.x, -2.0f);
    EXPECT_GE(mgr->targetCur.y, -2.0f);
    EXPECT_LE(mgr->targetCur.y, 2.0f);
    // One frame covers 1 % of the way and is written to the controller.
    step();
    const glm::vec2 after1 = glm::vec2(2, 0) + (mgr->targetCur - glm::vec2(2, 0)) * 0.01f;
    EXPECT_NEAR(bend->sideways(), after1.x, 1e-5f);
    EXPECT_NEAR(bend->vertical(), after1.y, 1e-5f);
    // 100 frames: about 63 % of the way.
    step(99);
    EXPECT_NEAR(bend->sideways(), 2.0f - 4.0f * (1.0f - std::pow(0.99f, 100.0f)), 1e-3f);
    // It stops within 0.05 of the target, short of it, and writes no more.
    int frames = 100;
    // The cap of 2000 ends the loop if the change never closes, and the check below then fails.
    while (mgr->isOpen && frames < 2000) {
        step();
        ++frames;
    }
    EXPECT_FALSE(mgr->isOpen);
    EXPECT_LE(glm::distance(mgr->curveCur, mgr->targetCur), 0.05f);
    EXPECT_GT(glm::distance(mgr->curveCur, mgr->targetCur), 0.0f);
    EXPECT_GE(frames, 430);  // a change of 4 units (at least) takes about 440 frames
    // With y at an end of its range the distance starts at sqrt(16 + 4) = 4.47, and 4.47 x 0.99^n
    // falls to 0.05 at about n = 448.
    EXPECT_LE(frames, 460);
    const float held = bend->sideways();
    step(10);
    EXPECT_EQ(bend->sideways(), held);
}

TEST_F(CameraCurve, ANewCurveDuringAChangeContinuesFromTheCurrentBend) {
    auto* bend = Scene::get().createNode("bend")->addComponent<WorldBend>();
    GlomerEntry::curveCtrl = bend;
    auto* mgr = Scene::get().createNode("curve")->addComponent<CurveMgr>();
    mgr->curveX = {1, 3};
    mgr->curveY = {-1, -1};
    mgr->setCurve();
    step(50);
    const glm::vec2 now{bend->sideways(), bend->vertical()};
    mgr->curveX = {-3, -3};
    mgr->setCurve();
    // The change restarts from the bend on the controller at this moment, so the picture does not
    // jump to the old start or the old target.
    EXPECT_EQ(mgr->curveCur, now);
    EXPECT_EQ(mgr->targetCur, glm::vec2(-3, -1));
    step();
    // Each frame covers 1 % of what is left, so the first step is measured from now.
    EXPECT_NEAR(bend->sideways(), now.x + (-3 - now.x) * 0.01f, 1e-5f);
}

TEST_F(CameraCurve, TheEntryFindsTheBendControllerAtStartUp) {
    auto* bend = Scene::get().createNode("bend")->addComponent<WorldBend>();
    Scene::get().createNode("GlomerEntry")->addComponent<GlomerEntry>();
    step();
    EXPECT_EQ(GlomerEntry::curveCtrl.get(), bend);
}
