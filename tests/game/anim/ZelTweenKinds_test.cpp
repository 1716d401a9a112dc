// What each kind of tween drives, and how the starters fetch, re-target and start them.
#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/render/MeshRenderer.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "game/anim/ZelTweenAlpha.h"
#include "game/anim/ZelTweenBezier.h"
#include "game/anim/ZelTweenColor.h"
#include "game/anim/ZelTweenNumber.h"
#include "game/anim/ZelTweenPos.h"
#include "game/anim/ZelTweenRot.h"
#include "game/anim/ZelTweenScale.h"
#include "support/Fixture.h"
#include "tests/game/anim/TweenTargets.h"

namespace {
using SpaceType = ZelTweenBase::SpaceType;
using EaseType = ZelTweenBase::EaseType;
using PlayType = ZelTweenBase::PlayType;

// Compares axis by axis, so a failure shows which one is off. Callers comparing angles pass a
// wider tolerance.
void expectVec(const glm::vec3& got, const glm::vec3& want, float tol = 1e-4f) {
    EXPECT_NEAR(got.x, want.x, tol);
    EXPECT_NEAR(got.y, want.y, tol);
    EXPECT_NEAR(got.z, want.z, tol);
}

class KindsTest : public WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        parent = Scene::get().createNode("parent");
        // Off the origin, so local and world positions differ by 10 on x and a tween writing in
        // the wrong space misses its expected value.
        parent->setLocalPosition({10.f, 0.f, 0.f});
        node = Scene::get().createNode("n", parent);
    }
    Node* parent = nullptr;
    Node* node = nullptr;
};

TEST_F(KindsTest, StartingAgainRetargetsTheSameComponent) {
    int firstEnds = 0;
    ZelTweenPos* a = ZelTweenPos::To(node, {0.f, 0.f, 0.f}, {6.f, 0.f, 0.f}, 0.2f,
                                     [&](ZelTweenBase*) { ++firstEnds; });
    a->playType = PlayType::Loop;
    a->updateFrequency = 2;
    step(3);
    ZelTweenPos* b = ZelTweenPos::To(node, {1.f, 2.f, 3.f}, 0.1f);
    EXPECT_EQ(a, b);
    EXPECT_EQ(node->getComponents<ZelTweenPos>().size(), 1u);
    // The start is read from the node at the call, so the new move sets out from wherever the
    // interrupted one left it, without a jump.
    expectVec(b->from, node->localPosition());
    expectVec(b->to, {1.f, 2.f, 3.f});
    EXPECT_FALSE(b->OnEnd);  // a missing onEnd clears the old one
    // What starters do not touch keeps what earlier use set.
    EXPECT_EQ(b->playType, PlayType::Loop);
    EXPECT_EQ(b->updateFrequency, 2);
    // Re-targeting after 3 of 12 frames drops the first run's callback without calling it.
    EXPECT_EQ(firstEnds, 0);
    EXPECT_EQ(ZelTweenPos::To(nullptr, {1.f, 0.f, 0.f}, 0.1f), nullptr);
}

TEST_F(KindsTest, PositionInLocalOrWorldSpace) {
    node->setLocalPosition({1.f, 0.f, 0.f});  // world (11, 0, 0)
    ZelTweenPos* tw = ZelTweenPos::To(node, {3.f, 0.f, 0.f}, 0.2f);
    expectVec(tw->from, {1.f, 0.f, 0.f});
    step(6);
    // Half of the 12 frames: 1 + (3 - 1) * 0.5 = 2.
    expectVec(node->localPosition(), {2.f, 0.f, 0.f});

    tw = ZelTweenPos::To(node, {15.f, 0.f, 0.f}, 0.2f, nullptr, 0.f, SpaceType::World);
    // Local 2 under a parent at 10. Switching to world space changes how the start is read as well
    // as where the move is written.
    expectVec(tw->from, {12.f, 0.f, 0.f});  // the world position
    step(12);
    expectVec(node->position(), {15.f, 0.f, 0.f});
    expectVec(node->localPosition(), {5.f, 0.f, 0.f});

    ZelTweenPos::ToWorld(node, {20.f, 0.f, 0.f}, {30.f, 0.f, 0.f}, 0.2f);
    // With a given start and no delay, the node is placed there within the call, before any frame
    // runs.
    expectVec(node->position(), {20.f, 0.f, 0.f});
    // The instance starter keeps the tween's own space.
    tw->To({40.f, 0.f, 0.f}, 0.2f);
    expectVec(tw->from, {20.f, 0.f, 0.f});
    EXPECT_EQ(tw->spaceType, SpaceType::World);
}

TEST_F(KindsTest, BezierRunsThroughItsControlPoint) {
    // Half way: 0.25 from + 0.5 center + 0.25 to = (2, 2, 0.5).
    ZelTweenBezier* tw =
        ZelTweenBezier::To(node, {0.f, 0.f, 0.f}, {2.f, 4.f, 0.f}, {4.f, 0.f, 2.f}, 0.2f);
    step(6);
    expectVec(node->localPosition(), {2.f, 2.f, 0.5f});
    step(6);
    expectVec(node->localPosition(), {4.f, 0.f, 2.f});
    // Instance form: target before the control point, from the current position.
    tw->To({0.f, 0.f, 0.f}, {2.f, 4.f, 0.f}, 0.2f);
    expectVec(tw->from, {4.f, 0.f, 2.f});
    expectVec(tw->center, {2.f, 4.f, 0.f});
    ZelTweenBezier::ToWorld(node, {10.f, 0.f, 0.f}, {12.f, 4.f, 0.f}, {14.f, 0.f, 2.f}, 0.2f);
    step(6);
    // The same weights in world space: x = 0.25 * 10 + 0.5 * 12 + 0.25 * 14 = 12 and y = 0.5 * 4 =
    // 2. The parent's offset plays no part.
    expectVec(node->position(), {12.f, 2.f, 0.5f});
}

TEST_F(KindsTest, RotationBlendsAnglesWithoutWrapping) {
    ZelTweenRot* tw = ZelTweenRot::RotateTo(node, {0.f, 350.f, 0.f}, {0.f, 10.f, 0.f}, 0.2f);
    step(6);
    // Half way between 350 and 10 the long way round: 180 degrees.
    const glm::vec3 fwd = node->forward();
    // Each angle is blended as a plain number: 350 + (10 - 350) * 0.5 = 180, which faces -z. A
    // shortest-way blend would pass through 0 and face +z.
    EXPECT_NEAR(fwd.z, -1.f, 1e-4f);
    step(6);
    EXPECT_NEAR(node->localEulerAngles().y, 10.f, 1e-3f);
    // Without a start: the current angles as the engine reports them.
    tw->RotateTo({0.f, 0.f, 30.f}, 0.2f);
    expectVec(tw->from, node->localEulerAngles(), 1e-3f);
}

TEST_F(KindsTest, ScaleIsLocal) {
    node->setLocalScale({2.f, 2.f, 2.f});
    ZelTweenScale* tw = ZelTweenScale::Scale(node, {4.f, 2.f, 0.f}, 0.2f);
    expectVec(tw->from, {2.f, 2.f, 2.f});
    step(6);
    // Each axis runs on its own: 2 to 4 gives 3, 2 to 2 stays, 2 to 0 gives 1.
    expectVec(node->localScale(), {3.f, 2.f, 1.f});
    tw->Scale({1.f, 1.f, 1.f}, {3.f, 3.f, 3.f}, 0.2f, nullptr, 0.f);
    expectVec(node->localScale(), {1.f, 1.f, 1.f});
}

TEST_F(KindsTest, ColourOnTheNodesGraphic) {
    auto* g = node->addComponent<FakeGraphic>();
    g->c = {1.f, 0.f, 0.f, 1.f};
    // No start colour is passed, so the tween takes the one the graphic shows; the graphic and its
    // colour must be in place before this call.
    ZelTweenColor* tw = ZelTweenColor::To(node, {0.f, 0.f, 1.f, 0.f}, 0.2f);
    EXPECT_EQ(tw->g.get(), g);
    EXPECT_EQ(tw->from, glm::vec4(1.f, 0.f, 0.f, 1.f));  // the graphic's colour
    step(6);
    // Red and alpha fall from 1 while blue rises from 0, so all three meet at 0.5 half way.
    EXPECT_NEAR(g->c.r, 0.5f, 1e-4f);
    EXPECT_NEAR(g->c.b, 0.5f, 1e-4f);
    EXPECT_NEAR(g->c.a, 0.5f, 1e-4f);
    EXPECT_EQ(tw->curColor, g->c);

    // A display callback replaces the graphic.
    glm::vec4 shown{0.f};
    tw->DisplayLogic = [&](ZelTweenColor*, const glm::vec4& c) { shown = c; };
    // Taken before the step, so that an unchanged count proves the callback took over the drawing
    // while the colour itself moved on.
    const int sets = g->sets;
    step();
    EXPECT_EQ(g->sets, sets);
    EXPECT_EQ(shown, tw->curColor);
}

TEST_F(KindsTest, ColourOnAMeshRenderer) {
    auto* r = node->addComponent<MeshRenderer>();
    r->setColor({0.f, 0.f, 0.f, 1.f});
    ZelTweenColor::To(node, {1.f, 0.5f, 0.f, 1.f}, 0.2f);
    // The full 12 frames. Progress ends at exactly 1, which is why the colour can be compared
    // without a tolerance.
    step(12);
    EXPECT_TRUE(r->hasColorOverride());
    EXPECT_EQ(r->color(), glm::vec4(1.f, 0.5f, 0.f, 1.f));
}

TEST_F(KindsTest, ColourWithoutAGraphicStillRuns) {
    int ends = 0;
    ZelTweenColor* tw = ZelTweenColor::To(node, {0.f, 0.f, 0.f, 0.f}, {1.f, 1.f, 1.f, 1.f}, 0.2f,
                                          [&](ZelTweenBase*) { ++ends; });
    // With nothing to draw on, the colour is still computed and the end still reported, so code
    // waiting for the end is not left hanging.
    step(12);
    EXPECT_EQ(tw->curColor, glm::vec4(1.f));
    EXPECT_EQ(ends, 1);
}

TEST_F(KindsTest, NumberShownAfterItsPrefix) {
    auto* label = node->addComponent<FakeLabel>();
    ZelTweenNumber* tw = node->addComponent<ZelTweenNumber>();
    // Despite its name, this text goes in front of the number.
    tw->forwardSuffix = "x";
    // Equal start and end keep the value fixed, and the start is shown within the call, so the
    // text can be checked without stepping. The prefix applies because the starter reuses the
    // tween already on the label's node.
    ZelTweenNumber::To(label, 12.9f, 12.9f, 0.2f);
    EXPECT_EQ(label->s, "x12");
    ZelTweenNumber::To(label, -0.5f, -0.5f, 0.2f);
    EXPECT_EQ(label->s, "x0");  // truncated toward zero
    tw->isDefaultIntShow = false;
    ZelTweenNumber::To(label, 12.5f, 12.5f, 0.2f);
    EXPECT_EQ(label->s, "x12.5");
    tw->isDefaultIntShow = true;

    // Counting from what the label shows.
    label->s = "x37";
    // The start comes from the label's text, not from the last value of the tween: "x37" without
    // its prefix is 37.
    ZelTweenNumber::To(label, 100.f, 0.2f);
    EXPECT_FLOAT_EQ(tw->from, 37.f);
    step(12);
    EXPECT_EQ(label->s, "x100");
    // No number can be read from this text, so counting starts from 0 instead of failing.
    label->s = "x-x";
    ZelTweenNumber::To(label, 100.f, 0.2f);
    EXPECT_FLOAT_EQ(tw->from, 0.f);
    // Spaces around the prefix and the number do not matter.
    label->s = " x 7.5 ";
    EXPECT_FLOAT_EQ(tw->labelNumber(), 7.5f);

    // Without a label: counts from curNumber and shows through the callback.
    Node* bare = Scene::get().createNode("bare");
    float shown = -1.f;
    ZelTweenNumber* n = ZelTweenNumber::To(bare, 0.f, 10.f, 0.2f);
    // Set after the starter has already shown the first value, so the callback sees only the
    // values of later steps; the last one is 10.
    n->DisplayLogic = [&](ZelTweenNumber*, float v) { shown = v; };
    step(12);
    EXPECT_FLOAT_EQ(shown, 10.f);
    n->To(20.f, 0.2f);
    // There is no label to read, so the start is the value the finished run left in curNumber.
    EXPECT_FLOAT_EQ(n->from, 10.f);
    // The cast selects the starter that takes a label. A null label gives no tween, just as a null
    // node does.
    EXPECT_EQ(ZelTweenNumber::To(static_cast<TextTarget*>(nullptr), 1.f, 0.2f), nullptr);
}

TEST_F(KindsTest, AlphaDrivesTheFader) {
    auto* fader = node->addComponent<FakeFader>();
    ZelTweenNumber* tw = ZelTweenAlpha::To(node, 1.f, 0.f, 0.2f);
    // The starter returns the number tween type, so the cast checks that the component it made
    // really is an alpha tween.
    auto* alpha = dynamic_cast<ZelTweenAlpha*>(tw);
    ASSERT_NE(alpha, nullptr);
    EXPECT_EQ(alpha->cc.get(), fader);
    step(6);
    EXPECT_NEAR(fader->a, 0.5f, 1e-4f);
    EXPECT_EQ(ZelTweenAlpha::To(node, 1.f, 0.2f), tw);  // from curNumber
    // Half of the fade from 1 to 0 had run, so curNumber stood at 0.5 and the new fade goes on
    // from there.
    EXPECT_FLOAT_EQ(alpha->from, 0.5f);

    auto* label = node->addComponent<FakeLabel>();
    // An alpha tween has no text to drive, so both label starters throw, even though this label
    // sits on the node that already has the tween.
    EXPECT_THROW(ZelTweenAlpha::To(label, 0.f, 1.f, 0.2f), std::logic_error);
    try {
        ZelTweenAlpha::To(label, 1.f, 0.2f);
    } catch (const std::logic_error& e) {
        // The message is compared byte for byte, so changing its wording breaks this test.
        EXPECT_STREQ(e.what(), "TweenAlpha不适用该方法");
    }
}
}  // namespace
