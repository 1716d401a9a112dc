// Groups of tweens played in sequence, together, spaced, or backwards, on the
// shared timer (which counts a 1/60 s frame as 16 ms, so 200 ms is 13 passes).
#include "game/anim/TweenGroupCtrl.h"

#include <gtest/gtest.h>

#include <any>
#include <array>
#include <string>

#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "game/anim/GameTweenPos.h"
#include "game/anim/ZelTweenPos.h"
#include "game/frame/GameMgr.h"
#include "support/Fixture.h"

namespace {
class GroupTest : public WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        top = Scene::get().createNode("top");
        top->setActive(false);
        group = Scene::get().createNode("group")->addComponent<TweenGroupCtrl>();
        group->top = top;
        for (int i = 0; i < 3; ++i) {
            // Appended, not "t" + ...: GCC 12 at -O3 flags that form (-Wrestrict false positive).
            nodes[i] = Scene::get().createNode(std::string("t").append(std::to_string(i)));
            tws[i] = nodes[i]->addComponent<ZelTweenPos>();
            tws[i]->from = {0.f, 0.f, 0.f};
            tws[i]->to = {12.f, 0.f, 0.f};
            tws[i]->duration = 0.2f;
            group->tws.emplace_back(tws[i]);
        }
        group->onTweensEnd = [this](const std::any& d) {
            ++ends;
            endData = std::any_cast<std::string>(d);
            endFrame = frame;
        };
    }
    // Steps until `frames` have run, noting the frame at which each tween first plays.
    void run(int frames) {
        for (int f = 0; f < frames; ++f) {
            ++frame;
            step();
            for (int i = 0; i < 3; ++i)
                if (tws[i]->isPlaying && startFrame[i] < 0) startFrame[i] = frame;
        }
    }
    void noteStartedNow() {
        for (int i = 0; i < 3; ++i)
            if (tws[i]->isPlaying) startFrame[i] = 0;
    }
    float x(int i) const { return nodes[i]->localPosition().x; }

    Node* top = nullptr;
    TweenGroupCtrl* group = nullptr;
    std::array<Node*, 3> nodes{};
    std::array<ZelTweenPos*, 3> tws{};
    std::array<int, 3> startFrame{-1, -1, -1};
    int frame = 0;
    int ends = 0;
    int endFrame = -1;
    std::string endData;
};

TEST_F(GroupTest, ForwardsOneAfterAnother) {
    nodes[1]->setLocalPosition({5.f, 0.f, 0.f});
    group->play(std::string("fwd"));
    noteStartedNow();
    EXPECT_TRUE(top->activeSelf());
    EXPECT_EQ(x(1), 0.f);  // every tween shows its start at once
    run(60);
    EXPECT_EQ(startFrame, (std::array<int, 3>{0, 13, 25}));  // 200 and 400 ms
    EXPECT_EQ(endFrame, 38);                                 // 200 ms after the third start
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(endData, "fwd");
    EXPECT_FALSE(top->activeSelf());
    for (int i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(x(i), 12.f);
}

TEST_F(GroupTest, BackwardsInReverseOrderAndReversed) {
    group->play(std::string("back"), true);
    noteStartedNow();
    EXPECT_FLOAT_EQ(x(0), 12.f);  // the target states at once
    EXPECT_FLOAT_EQ(x(1), 12.f);
    EXPECT_TRUE(tws[2]->isRever);
    run(60);
    EXPECT_EQ(startFrame, (std::array<int, 3>{25, 13, 0}));
    EXPECT_EQ(endFrame, 38);
    for (int i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(x(i), 0.f);
}

TEST_F(GroupTest, SpacedAndTogether) {
    group->twSpace = 100;
    tws[0]->duration = 1.f;  // spacing does not wait for durations
    group->play(std::string("spaced"));
    noteStartedNow();
    run(20);
    EXPECT_EQ(startFrame, (std::array<int, 3>{0, 7, 13}));  // 100 ms = 7 passes, 200 ms = 13

    startFrame = {-1, -1, -1};
    tws[0]->duration = 0.2f;
    group->isSameTime = true;
    group->play(std::string("same"));
    noteStartedNow();
    EXPECT_EQ(startFrame, (std::array<int, 3>{0, 0, 0}));
}

TEST_F(GroupTest, ANewPlayCutsOffTheLastOne) {
    group->play(std::string("first"));
    run(5);
    group->play(std::string("second"));
    run(60);
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(endData, "second");
}

TEST_F(GroupTest, EmptyGroupsAndEmptySlotsStillEnd) {
    group->tws.clear();
    top->setActive(true);
    group->play(std::string("none"));
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(endData, "none");
    EXPECT_FALSE(top->activeSelf());

    // The last slot holds no tween: the group ends with the last tween it has.
    group->tws = {tws[0], tws[1], nullptr};
    group->play(std::string("gap"));
    run(60);
    EXPECT_EQ(ends, 2);
    EXPECT_EQ(endData, "gap");
    EXPECT_EQ(endFrame, 26);  // 200 ms after the second start at frame 13
    EXPECT_FALSE(top->activeSelf());
}

TEST_F(GroupTest, DestroyedGroupEndsNothing) {
    group->play(std::string("gone"));
    group->node().destroy();
    run(60);
    EXPECT_EQ(ends, 0);
    EXPECT_EQ(startFrame[1], -1);
}

TEST_F(GroupTest, GameTweenPosRunsAtTheGameRate) {
    GameMgr::GAME_UPDATE_RATE = 0.5f;
    auto* g = Scene::get().createNode("slow")->addComponent<GameTweenPos>();
    int done = -1;
    g->To({0.f, 0.f, 0.f}, {12.f, 0.f, 0.f}, 0.2f, [&](ZelTweenBase*) { done = frame; });
    run(30);
    EXPECT_EQ(done, 24);  // twice its duration
    GameMgr::GAME_UPDATE_RATE = 1.f;
}
}  // namespace
