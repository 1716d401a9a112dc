// The game's button, toggles, drags and picture animations.
#include <gtest/gtest.h>

#include "game/ui/widgets/DragRotator.h"
#include "game/ui/widgets/ZelClickComponent.h"
#include "game/ui/widgets/ZelSpriteAnimation.h"
#include "game/ui/widgets/ZelSwitchTogComponent.h"
#include "support/UiFixture.h"

namespace {

// Gives the button tests a time of their own: nowMs reads the clock member, so time between clicks
// passes when a test adds to it and not while the test runs.
class Buttons : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        screen(540, 960);
        ZelClickComponent::nowMs = [this] { return clock; };
    }
    void TearDown() override {
        // The hook is shared by all buttons and holds a pointer to this fixture, so it must be
        // cleared before the fixture goes away. Null puts the default monotonic clock back.
        ZelClickComponent::nowMs = nullptr;
        UiTest::TearDown();
    }
    ZelClickComponent* button(const std::string& name) {
        RectTransform* rt = box(canvas, name, {0, 0}, {300, 120});
        auto* b = rt->node().addComponent<ZelClickComponent>();
        b->hasClickSe = false;
        return b;
    }
    // The layout is brought up to date first, because the press is matched against the places of
    // the elements. Press and release hit the same point with no frame between them.
    static void click(glm::vec2 w) {
        UiSystem::get().layout();
        UiSystem::get().pointerDown(w);
        UiSystem::get().pointerUp(w);
    }
    static glm::vec2 centre(Component* c) {
        return c->node().getComponent<RectTransform>()->windowCenter();
    }
    // In milliseconds. It starts far above zero, well away from the 200 ms of a cool-down.
    int64_t clock = 1'000'000;
};

// The refused click at 150 ms does not restart the cool-down. If it did, the click at 250 ms would
// come just 100 ms later and be refused as well.
TEST_F(Buttons, TheCoolDownCountsOnTheButtonsOwnClock) {
    ZelClickComponent* b = button("b");
    int clicks = 0;
    b->OnClick = [&](Node*) { ++clicks; };
    step();
    click(centre(b));
    clock += 150;
    click(centre(b));
    EXPECT_EQ(clicks, 1);  // 150 ms after: inside the 200 ms cool-down
    clock += 100;
    click(centre(b));
    EXPECT_EQ(clicks, 2);  // 250 ms after the first
    // The date can jump backwards without locking the button: the clock used is monotonic,
    // and by default it is the monotonic one.
    ZelClickComponent::nowMs = nullptr;
    // The real clock has no relation to the made-up 1,000,250 ms of the last click, so the state
    // left from it is cleared before the button is judged by real time.
    b->pct = 0;
    click(centre(b));
    EXPECT_EQ(clicks, 3);
}

// Disabling cuts off the callbacks but not the animation. A button that is disabled under the
// finger must still grow back on release, or it would stay at 0.9 of its size.
TEST_F(Buttons, ADisabledButtonShowsItsCoverIgnoresInputAndStillComesBackToSize) {
    ZelClickComponent* b = button("b");
    Node* cover = Scene::get().createNode("cover", &b->node());
    b->enableType = ZelClickComponent::EnableType::NodeCover;
    b->enabledCoverObj = cover;
    std::string log;
    b->OnClick = [&](Node*) { log += "click "; };
    b->OnDown = [&](Node*) { log += "down "; };
    b->OnUp = [&](Node*) { log += "up "; };
    b->Enabled(true);
    EXPECT_FALSE(cover->activeSelf());
    b->Enabled(false);
    EXPECT_TRUE(cover->activeSelf());
    click(centre(b));
    step(20);
    EXPECT_EQ(log, "");
    EXPECT_EQ(b->node().localScale(), glm::vec3(1.f));
    // Pressed while enabled, disabled while held, released: back to normal size.
    b->Enabled(true);
    UiSystem::get().pointerDown(centre(b));
    step(20);
    EXPECT_NEAR(b->node().localScale().x, 0.9f, 1e-4f);
    b->Enabled(false);
    UiSystem::get().pointerUp(centre(b));
    step(20);
    EXPECT_NEAR(b->node().localScale().x, 1.f, 1e-4f);
    // The release came after the button was disabled, so neither up nor click is logged.
    EXPECT_EQ(log, "down ");
}

// The on picture is the toggle's graphic and the off picture is the background on the toggle's own
// node. One is hidden whenever the other shows, starting with the background, since the toggle
// begins off.
TEST_F(Buttons, ASwitchShowsOneOfItsTwoPictures) {
    RectTransform* rt = box(canvas, "switch", {0, 0}, {200, 100});
    RectTransform* on = box(&rt->node(), "on", {0, 0}, {200, 100});
    auto* t = rt->node().addComponent<Toggle>();
    t->graphic = on->node().getComponent<Graphic>();
    rt->node().addComponent<ZelSwitchTogComponent>();
    step();
    Graphic* bg = rt->node().getComponent<Graphic>();
    EXPECT_TRUE(t->graphic->hidden());
    EXPECT_FALSE(bg->hidden());
    click(centre(t));
    EXPECT_TRUE(t->isOn());
    EXPECT_FALSE(t->graphic->hidden());
    EXPECT_TRUE(bg->hidden());
    click(centre(t));  // the hidden background still takes the pointer
    EXPECT_FALSE(t->isOn());
}

TEST_F(Buttons, ADragTurnsItsTargetAndTheSpinResumesAfter) {
    RectTransform* rt = box(canvas, "preview", {0, 0}, {400, 400});
    auto* rot = rt->node().addComponent<DragRotator>();
    // The target's own spin is switched off, so the angle checked after the drag comes from the
    // drag alone.
    rot->selfRotSpeedY = 0.f;
    step();
    PointerEventData e;
    DragElement* d = rot->dragger.get();
    e.position = {100, 300};
    d->onBeginDrag(e);
    e.position = {150, 300};
    d->onDrag(e);
    e.position = {200, 300};
    d->onDrag(e);
    // Two moves of 50 units make 100, and at 0.2 degrees a unit that is 20 degrees.
    EXPECT_NEAR(rt->node().localEulerAngles().y, 20.f, 1e-3f);
    EXPECT_TRUE(rot->isDown);
    d->onEndDrag(e);
    rot->selfRotSpeedY = 0.3f;
    // Ten steps at 0.3 degrees each add 3 to the 20 left by the drag: the spin goes on from the
    // dragged angle and does not jump back.
    step(10);
    EXPECT_NEAR(rt->node().localEulerAngles().y, 23.f, 1e-2f);
}

class SpriteAnim : public UiTest {
protected:
    ZelSpriteAnimation* anim(ZelSpriteAnimation::PlayType type, int frames) {
        RectTransform* rt = box(canvas, "anim", {0, 0}, {100, 100});
        auto* a = rt->node().addComponent<ZelSpriteAnimation>();
        a->image = rt->node().getComponent<Image>();
        // The number after the # is the picture's index, which run() reads back from the image.
        for (int i = 0; i < frames; ++i) a->list.push_back("@round#" + std::to_string(i));
        a->playType = type;
        // At 10 pictures a second each one stays for 6 steps of 1/60 s.
        a->SetFramePerSecond(10);
        a->OnEnd = [this](ZelSpriteAnimation*) { ++ends; };
        return a;
    }
    // The frame shown each frame, as its number.
    std::string run(ZelSpriteAnimation* a, int frames) {
        std::string seen;
        for (int i = 0; i < frames; ++i) {
            step();
            const std::string& s = a->image->sprite;
            const std::string n = s.substr(s.find('#') + 1);
            // Repeats of the same picture are folded into one digit. Only the last character is
            // compared, so this works for up to ten pictures, numbered 0 to 9.
            if (seen.empty() || seen.back() != n.back()) seen += n;
        }
        return seen;
    }
    int ends = 0;
};

// Four pictures of 6 steps make a pass of 24. The single play is over well within 60 steps and
// reports one end, while the loop reports an end at each wrap and keeps playing.
TEST_F(SpriteAnim, ForwardPlaysOnceAndLoopsRepeat) {
    ZelSpriteAnimation* a = anim(ZelSpriteAnimation::PlayType::Foward, 4);
    a->Play();
    EXPECT_EQ(run(a, 60), "0123");
    EXPECT_EQ(ends, 1);
    EXPECT_FALSE(a->isPlaying);
    // Both animations count into the same member, so the first is destroyed before the counter is
    // reset for the second.
    a->node().destroy();
    step();
    ends = 0;
    ZelSpriteAnimation* loop = anim(ZelSpriteAnimation::PlayType::FowardLoop, 4);
    loop->Play();
    EXPECT_EQ(run(loop, 72), "012301230123");  // 1.2 s: two wraps so far
    EXPECT_EQ(ends, 2);
    EXPECT_TRUE(loop->isPlaying);
}

TEST_F(SpriteAnim, WithoutFramesItStops) {
    ZelSpriteAnimation* a = anim(ZelSpriteAnimation::PlayType::FowardLoop, 0);
    a->Play();
    step(5);
    EXPECT_FALSE(a->isPlaying);
    EXPECT_EQ(ends, 0);
    // The upper bound is included, so 0 to 3 has four values: 5 wraps to 5 - 4 = 1 and -1 wraps to
    // -1 + 4 = 3.
    EXPECT_EQ(ZelSpriteAnimation::getNumberByRange(5, 3), 1);
    EXPECT_EQ(ZelSpriteAnimation::getNumberByRange(-1, 3), 3);
}

}  // namespace
