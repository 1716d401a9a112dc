// Toggles and their groups, sliders, scroll views and drop-down lists driven by the pointer.
#include <gtest/gtest.h>

#include "engine/render/Camera.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/ToggleGroup.h"
#include "engine/ui/VerticalLayoutGroup.h"
#include "support/UiFixture.h"

namespace {

// Runs toggles, sliders, scroll views, drop-down lists and camera images through the shared
// UiSystem, as a player's pointer would. A test builds controls on the canvas, steps the scene,
// lays it out so that rectangles are current, then sends pointer events and reads back the
// controls' state and callbacks. The 540 by 960 window shows the canvas at half size, so one
// window unit is two canvas units, and window y grows downwards while canvas y grows upwards.
class UiControls : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        screen(540, 960);
    }
    // Press and release at one point, in window units. The caller's argument is worked out before
    // the layout here runs, so a rectangle made since the last layout needs its own layout() call
    // first.
    static void click(glm::vec2 w) {
        UiSystem::get().layout();
        UiSystem::get().pointerDown(w);
        UiSystem::get().pointerUp(w);
    }
    // The 60 by 60 child is the mark that shows the state: its graphic is hidden while the toggle
    // is off.
    Toggle* toggle(const std::string& name, glm::vec2 pos, ToggleGroup* g) {
        RectTransform* rt = box(canvas, name, pos, {100, 100});
        RectTransform* check = box(&rt->node(), "check", {0, 0}, {60, 60});
        auto* t = rt->node().addComponent<Toggle>();
        t->graphic = check->node().getComponent<Graphic>();
        t->setGroup(g);
        return t;
    }
};

TEST_F(UiControls, TogglesInAGroupAreExclusiveAndTheLastOneStaysOn) {
    auto* g = canvas->addComponent<ToggleGroup>();
    Toggle* a = toggle("a", {-200, 0}, g);
    Toggle* b = toggle("b", {0, 0}, g);
    Toggle* c = toggle("c", {200, 0}, g);
    std::string log;
    for (auto [t, n] : {std::pair{a, "a"}, {b, "b"}, {c, "c"}})
        t->onValueChanged.add(
            [&log, n = std::string(n)](bool on) { log += n + (on ? "+ " : "- "); });
    step();
    click(a->node().getComponent<RectTransform>()->windowCenter());
    EXPECT_TRUE(a->isOn());
    EXPECT_FALSE(a->graphic->hidden());
    EXPECT_TRUE(b->graphic->hidden());
    click(b->node().getComponent<RectTransform>()->windowCenter());
    EXPECT_FALSE(a->isOn());
    EXPECT_TRUE(b->isOn());
    EXPECT_TRUE(a->graphic->hidden());
    // Clicking the one that is on keeps it on.
    click(b->node().getComponent<RectTransform>()->windowCenter());
    EXPECT_TRUE(b->isOn());
    // The first click logs "a+ ". The second logs "a- b+ ", the old toggle going off before the
    // new one reports. The third changes nothing, yet b still reports "b+ ".
    EXPECT_EQ(log, "a+ a- b+ b+ ");
    EXPECT_EQ(g->activeToggle(), b);
    // With switching off allowed, the group may end up with no toggle on.
    g->allowSwitchOff = true;
    b->setIsOn(false);
    EXPECT_FALSE(g->anyTogglesOn());
    (void)c;
}

TEST_F(UiControls, ASliderFollowsThePointerAndDrivesItsFill) {
    RectTransform* rt = box(canvas, "slider", {0, 0}, {800, 60});
    // Zero size with anchors from 0 to 1 stretches the fill over its parent, so moving an anchor
    // alone resizes it.
    RectTransform* fill = element(&rt->node(), "fill", {0, 0}, {1, 1}, {0, 0}, {0, 0});
    auto* s = rt->node().addComponent<Slider>();
    s->fillRect = fill;
    s->minValue = 0;
    s->maxValue = 10;
    s->wholeNumbers = true;
    float got = -1;
    s->onValueChanged.add([&](float v) { got = v; });
    step();
    UiSystem& ui = UiSystem::get();
    ui.layout();
    const glm::vec2 c = rt->windowCenter();
    // Press at three quarters of the way: 400 canvas units wide = 200 window units each side.
    ui.pointerDown(c + glm::vec2(100.f, 0.f));
    EXPECT_EQ(s->value(), 8.f);  // 7.5 rounded
    // Exactly the left end of the slider, which is 400 window units wide.
    ui.pointerMove(c + glm::vec2(-200.f, 0.f));
    ui.pointerMove(c + glm::vec2(-300.f, 0.f));  // past the start: clamped
    ui.pointerUp(c + glm::vec2(-300.f, 0.f));
    EXPECT_EQ(s->value(), 0.f);
    EXPECT_EQ(got, 0.f);
    s->setValue(5);
    // 5 on a range of 0 to 10 is half way, so the fill's right anchor sits at 0.5.
    EXPECT_FLOAT_EQ(fill->anchorMax.x, 0.5f);
    // The value was 5, so reading 0 shows that NaN resets the slider rather than being ignored.
    s->setValue(std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(s->value(), 0.f);
    s->interactable = false;
    // The right end would give 10 if the slider still took input.
    ui.pointerDown(c + glm::vec2(200.f, 0.f));
    ui.pointerUp(c + glm::vec2(200.f, 0.f));
    EXPECT_EQ(s->value(), 0.f);
}

class UiScroll : public UiControls {
protected:
    void SetUp() override {
        UiControls::SetUp();
        view = box(canvas, "view", {0, 0}, {600, 800});
        // Anchored and pivoted at the top edge, so anchoredPosition.y is 0 at the start and 2000 -
        // 800 = 1200 at the end.
        content = element(&view->node(), "content", {0, 1}, {1, 1}, {0, 0}, {0, 2000}, {0.5f, 1});
        scroll = view->node().addComponent<ScrollRect>();
        scroll->content = content;
        scroll->horizontal = false;
        step();
        UiSystem::get().layout();
    }
    // Moves by dy window units in equal parts, stepping after each so that time passes between
    // them: -100 in 4 moves is 25 up per step.
    void drag(float dy, int moves = 4) {
        UiSystem& ui = UiSystem::get();
        const glm::vec2 c = view->windowCenter();
        ui.pointerDown(c);
        for (int i = 1; i <= moves; ++i) {
            ui.pointerMove(c + glm::vec2(0.f, dy * float(i) / float(moves)));
            step();
        }
        ui.pointerUp(c + glm::vec2(0.f, dy));
    }
    RectTransform* view = nullptr;
    RectTransform* content = nullptr;
    ScrollRect* scroll = nullptr;
};

TEST_F(UiScroll, DraggingUpScrollsTheContentAndInertiaCarriesItOn) {
    drag(-100.f);  // 100 window units up = 200 canvas units
    const float afterDrag = content->anchoredPosition().y;
    EXPECT_NEAR(afterDrag, 200.f, 1.f);
    step(10);
    EXPECT_GT(content->anchoredPosition().y, afterDrag);  // still moving
    step(300);
    // Exact zero: the inertia has to stop completely, not just become small.
    EXPECT_EQ(scroll->velocity(), glm::vec2(0.f));
    const float rest = content->anchoredPosition().y;
    EXPECT_LE(rest, 2000.f - 800.f + 0.5f);  // never past the end once at rest
}

TEST_F(UiScroll, PullingPastTheStartStretchesLessAndSpringsBack) {
    drag(150.f);  // down: past the top
    const float pulled = content->anchoredPosition().y;
    EXPECT_LT(pulled, 0.f);
    EXPECT_GT(pulled, -300.f);  // the rubber band gives less than the 300 dragged
    step(120);
    EXPECT_NEAR(content->anchoredPosition().y, 0.f, 0.5f);
    EXPECT_NEAR(scroll->normalizedPosition().y, 1.f, 0.01f);
    // Normalized y runs from 1 at the top to 0 at the bottom, so 0 puts the content at 1200.
    scroll->setNormalizedPosition({0.f, 0.f});
    EXPECT_NEAR(content->anchoredPosition().y, 1200.f, 0.5f);
}

TEST_F(UiControls, ADropdownOpensAListAndIgnoresIndicesOutOfRange) {
    RectTransform* rt = box(canvas, "dd", {0, 300}, {400, 80});
    Node* caption = &element(&rt->node(), "caption", {0, 0}, {1, 1}, {0, 0}, {0, 0})->node();
    caption->addComponent<Text>();
    auto* d = rt->node().addComponent<Dropdown>();
    d->options = {"one", "two", "three"};
    int changed = -1;
    d->onValueChanged.add([&](int32_t v) { changed = v; });
    step();
    EXPECT_EQ(caption->getComponent<Text>()->str(), "one");
    click(rt->windowCenter());
    ASSERT_TRUE(d->expanded());
    // The list appeared with the click, so its items need a layout before their centres can be
    // read.
    UiSystem::get().layout();
    // Items are named by index from 0, so "Item 2" is "three".
    Node* item = d->list()->findChild("Item 2");
    ASSERT_NE(item, nullptr);
    click(item->getComponent<RectTransform>()->windowCenter());
    EXPECT_EQ(d->value(), 2);
    EXPECT_EQ(changed, 2);
    EXPECT_FALSE(d->expanded());
    step();
    EXPECT_EQ(caption->getComponent<Text>()->str(), "three");
    // Both are ignored, not clamped: clamping -1 would leave 0.
    d->setValue(7);
    d->setValue(-1);
    EXPECT_EQ(d->value(), 2);
}

TEST_F(UiControls, ADropdownNearTheBottomOpensUpwardsWithEveryItemOnScreen) {
    RectTransform* rt = box(canvas, "dd", {0, -300}, {400, 80});
    auto* d = rt->node().addComponent<Dropdown>();
    // Eleven items take 660 canvas units, 330 in the window, but only about 310 remain below the
    // control, so the list has to open upwards.
    d->itemHeight = 60;
    for (int i = 0; i < 11; ++i) d->options.push_back("option " + std::to_string(i));
    step();
    click(rt->windowCenter());
    ASSERT_TRUE(d->expanded());
    UiSystem::get().layout();
    for (int i = 0; i < 11; ++i) {
        const glm::vec2 c = d->list()
                                ->findChild("Item " + std::to_string(i))
                                ->getComponent<RectTransform>()
                                ->windowCenter();
        EXPECT_GT(c.y, 0.f) << i;
        EXPECT_LT(c.y, 960.f) << i;
        EXPECT_LT(c.y, rt->windowCenter().y) << i << " lies above the control";
    }
    click(d->list()->findChild("Item 10")->getComponent<RectTransform>()->windowCenter());
    EXPECT_EQ(d->value(), 10);
}

}  // namespace

TEST_F(UiControls, ARawImageWithACameraShowsItsTargetAtThePixelSizeOfItsRectangle) {
    Camera* cam = Scene::get().createNode("stageCamera")->addComponent<Camera>();
    RectTransform* rt = element(canvas, "view", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {400, 300});
    auto* img = rt->node().addComponent<RawImage>();
    img->camera = cam;
    // 540 x 960 shows the 1080 x 1920 canvas at half size; twice as many drawable pixels on a
    // high-density screen.
    UiSystem::get().setScreen({540, 960}, {1080, 1920});
    UiSystem::get().layout();
    ASSERT_TRUE(cam->target);
    // 400 x 300 canvas units at half size, times two pixels per window unit, is 400 x 300 pixels
    // again.
    EXPECT_EQ(cam->target->size(), glm::ivec2(400, 300));
    EXPECT_EQ(img->target(), cam->target);
    DrawList list;
    UiSystem::get().draw(list);
    ASSERT_EQ(list.overlay().size(), 1u);
    EXPECT_EQ(list.overlay()[0].texture, cam->target->texture().get());
    // The window grows: the same target, resized.
    const std::shared_ptr<RenderTarget> target = cam->target;
    UiSystem::get().setScreen({1080, 1920}, {1080, 1920});
    UiSystem::get().layout();
    // The test's own shared pointer keeps the first target alive, so a new one could not pass by
    // reusing its address.
    EXPECT_EQ(cam->target, target);
    EXPECT_EQ(cam->target->size(), glm::ivec2(400, 300));
    UiSystem::get().setScreen({270, 480}, {270, 480});
    UiSystem::get().layout();
    // A quarter of the canvas size at one pixel per unit: 400 / 4 = 100 and 300 / 4 = 75.
    EXPECT_EQ(cam->target->size(), glm::ivec2(100, 75));
}
