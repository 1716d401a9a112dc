// The millisecond facade, the tween shortcuts, the node groups and the icon effects.
#include <gtest/gtest.h>

#include <any>
#include <array>
#include <string>

#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "game/anim/Laya.h"
#include "game/anim/TweenGroupPosition.h"
#include "game/anim/TweenGroupScale.h"
#include "game/anim/UtilsSmallGame.h"
#include "game/anim/UtilsTween.h"
#include "game/anim/ZelTweenNumber.h"
#include "game/anim/ZelTweenPos.h"
#include "game/anim/ZelTweenRot.h"
#include "game/anim/ZelTweenScale.h"
#include "support/Fixture.h"

namespace {
using EaseType = ZelTweenBase::EaseType;

class HelpersTest : public WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        node = Scene::get().createNode("n");
    }
    Node* node = nullptr;
};

TEST_F(HelpersTest, LayaTweenWorksInMilliseconds) {
    int ends = 0;
    ZelTweenPos* p = Laya::Tween.to(
        node, {12.f, 0.f, 0.f}, 200, Ease::easeIn, [&] { ++ends; }, 100);
    EXPECT_FLOAT_EQ(p->duration, 0.2f);
    EXPECT_FLOAT_EQ(p->delay, 0.1f);
    EXPECT_EQ(p->easeType, EaseType::EaseIn);
    step(18);
    EXPECT_EQ(ends, 1);
    EXPECT_FLOAT_EQ(node->localPosition().x, 12.f);

    ZelTweenRot* r = Laya::Tween.rotate(node, {0.f, 0.f, 90.f}, 100, Ease::line, nullptr, 0,
                                        Laya::SpaceType::World);
    EXPECT_EQ(r->spaceType, ZelTweenBase::SpaceType::World);
    ZelTweenScale* s = Laya::Tween.scale(node, {2.f, 2.f, 2.f}, 100, Ease::backOut);
    EXPECT_EQ(s->easeType, EaseType::BackOut);
    ZelTweenNumber* n = Laya::Tween.to(node, 0.f, 50.f, 100);
    step(6);
    EXPECT_FLOAT_EQ(n->curNumber, 50.f);
    EXPECT_NEAR(node->localEulerAngles().z, 90.f, 1e-3f);
    EXPECT_EQ(Laya::Tween.to(node, 80.f, 100), n);
    EXPECT_FLOAT_EQ(n->from, 50.f);

    // clearAll stops every tween on the node without their ends.
    Laya::Tween.to(node, {0.f, 0.f, 0.f}, 100, Ease::line, [&] { ++ends; });
    Laya::Tween.clearAll(node);
    for (ZelTweenBase* tw : node->getComponents<ZelTweenBase>()) EXPECT_FALSE(tw->isPlaying);
    step(10);
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(Laya::Tween.to(nullptr, {1.f, 0.f, 0.f}, 100), nullptr);
}

TEST_F(HelpersTest, UtilsTweenShortcuts) {
    ZelTweenPos* tw = ZelTweenPos::To(node, {12.f, 0.f, 0.f}, 0.1f, nullptr, 0.05f);
    std::string order;
    UtilsTween::SetTweenFinishEvent(tw, [&](ZelTweenBase*) { order += "a"; });
    UtilsTween::AddTweenFinishEvent(tw, [&](ZelTweenBase*) { order += "b"; });
    step(9);
    EXPECT_EQ(order, "ab");

    UtilsTween::PlayTween(tw);  // again, with its own duration, delay and ends
    EXPECT_TRUE(tw->isPlaying);
    step(9);
    EXPECT_EQ(order, "abab");

    auto* rot = node->addComponent<ZelTweenRot>();
    rot->Play();
    UtilsTween::PlayTween(tw);
    UtilsTween::DisabledTweens(node);
    EXPECT_FALSE(tw->isPlaying);
    EXPECT_FALSE(rot->isPlaying);
    EXPECT_EQ(order, "abab");
    tw->Play();
    UtilsTween::DisabledTweens(std::vector<ZelTweenBase*>{tw, nullptr});
    EXPECT_FALSE(tw->isPlaying);
    UtilsTween::PlayTween(nullptr);
    UtilsTween::DisabledTweens(static_cast<Node*>(nullptr));
}

// Three nodes moved by a position group; each node's tween is watched for starts.
class NodeGroupTest : public HelpersTest {
protected:
    template <class G>
    G* makeGroup() {
        G* g = Scene::get().createNode("group")->addComponent<G>();
        for (int i = 0; i < 3; ++i) {
            // Appended, not "m" + ...: GCC 12 at -O3 flags that form (-Wrestrict false positive).
            nodes[i] = Scene::get().createNode(std::string("m").append(std::to_string(i)));
            g->addTweenObj(nodes[i]);
        }
        g->addTweenObj(nodes[0]);  // already listed
        g->onTweensEnd = [this](const std::any&) { endFrame = frame; };
        return g;
    }
    template <class T>
    void watch() {
        for (int i = 0; i < 3; ++i) {
            auto* tw = nodes[i]->getOrAddComponent<T>();
            tw->OnUpdate = [this, i](ZelTweenBase*, float p, float) {
                if (p == 0.f) ++starts[i];
                if (startFrame[i] < 0) startFrame[i] = frame;
            };
        }
    }
    void run(int frames) {
        for (int f = 0; f < frames; ++f) {
            ++frame;
            step();
        }
    }
    std::array<Node*, 3> nodes{};
    std::array<int, 3> starts{0, 0, 0};
    std::array<int, 3> startFrame{-1, -1, -1};
    int frame = 0;
    int endFrame = -1;
};

TEST_F(NodeGroupTest, PositionGroupStartsEachNodeOnce) {
    auto* g = makeGroup<TweenGroupPosition>();
    EXPECT_EQ(g->tws.size(), 3u);
    g->twTime = 200;
    g->twSpace = 1000;  // later than the moves: the end of a move starts the next
    g->start = {0.f, 0.f, 0.f};
    g->end = {0.f, 5.f, 0.f};
    watch<ZelTweenPos>();
    g->play(std::any());
    EXPECT_EQ(nodes[2]->localPosition().y, 0.f);
    run(200);
    EXPECT_EQ(starts, (std::array<int, 3>{1, 1, 1}));
    // A move started by the end of the one before is stepped in that same frame
    // (its component comes later in the frame), so the third starts at 23, not 24.
    EXPECT_EQ(startFrame, (std::array<int, 3>{0, 12, 23}));
    EXPECT_EQ(endFrame, 36);  // 200 ms after the last start
    for (Node* n : nodes) EXPECT_FLOAT_EQ(n->localPosition().y, 5.f);

    // Spacing shorter than the moves: the timer starts them, the move ends find them started.
    starts = {0, 0, 0};
    startFrame = {-1, -1, -1};
    frame = 0;
    g->twSpace = 50;
    g->play(std::any());
    run(100);
    EXPECT_EQ(starts, (std::array<int, 3>{1, 1, 1}));
    EXPECT_EQ(startFrame, (std::array<int, 3>{0, 4, 7}));
}

TEST_F(NodeGroupTest, ScaleGroupAndEmptyGroups) {
    auto* g = makeGroup<TweenGroupScale>();
    g->twTime = 100;
    g->isSameTime = true;
    g->start = {0.f, 0.f, 0.f};
    g->end = {1.f, 1.f, 1.f};
    watch<ZelTweenScale>();
    g->play(std::any());
    EXPECT_EQ(startFrame, (std::array<int, 3>{0, 0, 0}));
    run(60);
    EXPECT_EQ(starts, (std::array<int, 3>{1, 1, 1}));
    EXPECT_EQ(endFrame, 7);
    for (Node* n : nodes) EXPECT_FLOAT_EQ(n->localScale().x, 1.f);

    g->tws.clear();
    endFrame = -1;
    g->play(std::any());
    EXPECT_EQ(endFrame, frame);
}

TEST_F(HelpersTest, ShakeRunsItsTableAndEnds) {
    int ends = 0;
    UtilsSmallGame::shakeIcon(node, [&] { ++ends; });
    step(10);  // the first leg, 160 ms
    EXPECT_NEAR(node->localEulerAngles().z, -10.f, 1e-3f);
    step(20);
    EXPECT_EQ(ends, 0);
    step(20);
    EXPECT_EQ(ends, 1);
    EXPECT_NEAR(node->localEulerAngles().z, 0.f, 1e-3f);

    UtilsSmallGame::shakeIconStrong(node, [&] { ++ends; });
    step(120);
    EXPECT_EQ(ends, 2);
    UtilsSmallGame::shakeIcon(nullptr, [&] { ++ends; });
    EXPECT_EQ(ends, 2);
}

TEST_F(HelpersTest, BreathingCountsItsBreaths) {
    int ends = 0;
    node->setLocalScale({1.f, 1.f, 3.f});
    UtilsSmallGame::breathLight(node, 2, [&] { ++ends; });
    step(100);
    EXPECT_EQ(ends, 0);
    step(60);  // two breaths of 1.2 s
    EXPECT_EQ(ends, 1);
    EXPECT_FLOAT_EQ(node->localScale().x, 0.9f);
    UtilsSmallGame::breathLight(node, 0, [&] { ++ends; });
    step(80);
    EXPECT_EQ(ends, 2);  // 0 still breathes once

    UtilsSmallGame::breathLight(node, -1, [&] { ++ends; });
    step(500);
    EXPECT_EQ(ends, 2);
    EXPECT_TRUE(node->getComponent<ZelTweenScale>()->isPlaying);
    UtilsSmallGame::stopBreathLight(node);
    EXPECT_FALSE(node->getComponent<ZelTweenScale>()->isPlaying);
    EXPECT_EQ(node->localScale(), glm::vec3(1.f, 1.f, 1.f));  // z of the breath is 1
    node->setLocalScale({0.9f, 0.9f, 3.f});
    UtilsSmallGame::stopBreathLight(node, 0.5f);
    EXPECT_EQ(node->localScale(), glm::vec3(0.5f, 0.5f, 3.f));
}
}  // namespace
