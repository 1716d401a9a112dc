// Tweens and groups set up in a scene file, and cloned with their settings.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "game/anim/TweenGroupCtrl.h"
#include "game/anim/ZelTweenPos.h"
#include "game/anim/ZelTweenScale.h"
#include "support/Fixture.h"

namespace {
// Adds nothing to the fixture; it gives these tests a suite name of their own.
class TweenSceneTest : public WorldTest {};

// The group is described before its children and names them by path from the root, "panel/a", so
// its references can be resolved only once the whole tree exists.
TEST_F(TweenSceneTest, FieldsFromTheSceneAndClones) {
    auto j = nlohmann::json::parse(R"([
      {"name": "panel",
       "components": [{"type": "TweenGroupCtrl",
                       "fields": {"tws": ["panel/a", "panel/b"], "top": "panel", "twSpace": 50}}],
       "children": [
         {"name": "a", "components": [{"type": "ZelTweenPos", "fields": {
            "to": [0, 6, 0], "duration": 0.1, "easeType": 13, "autoPlay": true,
            "customCurve": [0, 0, 0, 0, 1, 1, 0, 0], "updateFrequency": 1, "spaceType": 0}}]},
         {"name": "b", "components": [{"type": "ZelTweenScale", "fields": {
            "from": [0, 0, 0], "to": [2, 2, 2], "playType": 3, "isRever": true}}]}]}
    ])");
    auto made = Scene::get().buildFromJson(j, nullptr, "test");
    ASSERT_EQ(made.size(), 1u);
    Node* panel = made[0];
    auto* group = panel->getComponent<TweenGroupCtrl>();
    ASSERT_NE(group, nullptr);
    ASSERT_EQ(group->tws.size(), 2u);
    // Both slots are written as plain node paths, yet this one yields a scale tween and the other
    // a position tween: a slot holds whichever kind of tween the named node carries.
    EXPECT_EQ(group->tws[1].get(), panel->find("b")->getComponent<ZelTweenScale>());
    EXPECT_EQ(group->twSpace, 50);
    auto* b = panel->find("b")->getComponent<ZelTweenScale>();
    EXPECT_EQ(b->playType, ZelTweenBase::PlayType::Pingpong);
    EXPECT_TRUE(b->isRever);

    // The tween on "a" plays by itself on its first frame, along its smooth curve.
    Node* a = panel->find("a");
    // 0.1 s is 6 frames, so after 3 the progress is 0.5. The curve gives 0.5 there, and 6 * 0.5 =
    // 3.
    step(3);
    EXPECT_NEAR(a->localPosition().y, 3.f, 1e-4f);
    step(3);
    EXPECT_NEAR(a->localPosition().y, 6.f, 1e-4f);

    Node* copy = Scene::get().instantiate(*panel);
    auto* g2 = copy->getComponent<TweenGroupCtrl>();
    // The copied group must point at the copy's own tween. If it kept the original reference,
    // playing the copy would move the nodes of the first panel.
    EXPECT_EQ(g2->tws[0].get(), copy->find("a")->getComponent<ZelTweenPos>());
    auto* a2 = copy->find("a")->getComponent<ZelTweenPos>();
    EXPECT_EQ(a2->customCurve.toFlat(), a->getComponent<ZelTweenPos>()->customCurve.toFlat());
    EXPECT_EQ(a2->to, glm::vec3(0.f, 6.f, 0.f));
}
}  // namespace
