// Routing of pointer events: topmost element, drags and clicks, blockers,
// canvas groups, disabled and hidden elements.
#include <gtest/gtest.h>

#include "engine/scene/ComponentRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/PointerHandler.h"
#include "engine/ui/UiSystem.h"
#include "support/UiFixture.h"

namespace {

// Records the events it is sent.
class Probe : public Component, public PointerHandler {
    GLOMER_COMPONENT(Probe)
public:
    // The mask that pointerEvents() reports. Tests narrow it to choose which events reach the
    // probe and so which words can turn up in its log.
    uint32_t takes = Down | Up | Click | BeginDrag | Drag | EndDrag | Exit;
    // Each event appends its word and a space, so one string comparison checks which events came,
    // how often and in what order. Expected strings therefore end in a space.
    std::string log;
    uint32_t pointerEvents() const override { return takes; }
    void onPointerDown(PointerEventData&) override { log += "down "; }
    void onPointerUp(PointerEventData&) override { log += "up "; }
    void onPointerClick(PointerEventData&) override { log += "click "; }
    void onPointerExit(PointerEventData&) override { log += "exit "; }
    void onBeginDrag(PointerEventData&) override { log += "begin "; }
    void onDrag(PointerEventData&) override { log += "drag "; }
    void onEndDrag(PointerEventData&) override { log += "end "; }
};

// The window is half the 1080 x 1920 canvas, so a box 400 canvas units wide covers 200 window
// units. Pointer positions are in window units.
class UiEvents : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        screen(540, 960);
    }
    // Lays out first, so that the press is tested against the current rectangles, then presses and
    // releases at one point with no move between, which leaves no distance for a drag.
    static void click(glm::vec2 w) {
        UiSystem::get().layout();
        UiSystem::get().pointerDown(w);
        UiSystem::get().pointerUp(w);
    }
    // The callback keeps the pointer to the counter, not a copy of its value, so the int must
    // outlive every click on the button.
    static Button* button(RectTransform* rt, int* clicks) {
        auto* b = rt->node().addComponent<Button>();
        b->onClick.add([clicks] { ++*clicks; });
        return b;
    }
};

TEST_F(UiEvents, TheTopmostElementTakesThePress) {
    int under = 0, over = 0;
    RectTransform* a = box(canvas, "a", {0, 0}, {400, 400});
    RectTransform* b = box(canvas, "b", {100, 0}, {400, 400});  // drawn after a, overlapping it
    button(a, &under);
    button(b, &over);
    UiSystem::get().layout();
    // In window units a spans x 170 to 370 and b 220 to 420. The centre of b, 320, lies inside
    // both, while the later click at 270 - 90 = 180 is inside a alone.
    click(at(b));
    EXPECT_EQ(over, 1);
    EXPECT_EQ(under, 0);
    // Where only a lies, a takes it.
    click(at(a) - glm::vec2(90.f, 0.f));
    EXPECT_EQ(under, 1);
    // Sibling order decides: bring a to the front.
    a->node().setSiblingIndex(1);
    // The same point that b won before. Only the sibling order has changed, so the rise from 1 to
    // 2 comes from the order alone.
    click(at(b));
    EXPECT_EQ(under, 2);
}

TEST_F(UiEvents, ADragPastTheThresholdCancelsTheClickAndGoesToTheDragHandler) {
    RectTransform* list = box(canvas, "list", {0, 0}, {800, 800});
    auto* scroll = list->node().addComponent<Probe>();
    // The list takes drag events only. The press and the click stay with the button on the row,
    // and no "down" or "up" can enter this log.
    scroll->takes = PointerHandler::AllDrag;
    RectTransform* row = box(&list->node(), "row", {0, 0}, {400, 100});
    int clicks = 0;
    button(row, &clicks);
    UiSystem& ui = UiSystem::get();
    ui.layout();
    const glm::vec2 p = at(row);
    // A small wobble is still a click.
    ui.pointerDown(p);
    // 4 window units are 8 canvas units. That stays below the drag threshold, so the release still
    // counts as a click and the list hears nothing.
    ui.pointerMove(p + glm::vec2(4.f, 0.f));
    ui.pointerUp(p + glm::vec2(4.f, 0.f));
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(scroll->log, "");
    // A drag of 30 window units (60 canvas units) is a drag: no click.
    ui.pointerDown(p);
    // The first move of 15 already passes the threshold and yields both "begin" and "drag". The
    // second adds another "drag", which is why the log has two.
    ui.pointerMove(p + glm::vec2(0.f, 15.f));
    ui.pointerMove(p + glm::vec2(0.f, 30.f));
    ui.pointerUp(p + glm::vec2(0.f, 30.f));
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(scroll->log, "begin drag drag end ");
}

TEST_F(UiEvents, ReleaseOutsideThePressedElementIsNoClick) {
    RectTransform* a = box(canvas, "a", {0, 0}, {200, 200});
    auto* probe = a->node().addComponent<Probe>();
    // The drag bits are left out, so the long move below starts no drag on the probe and the log
    // shows only how the press itself ends.
    probe->takes =
        PointerHandler::Down | PointerHandler::Up | PointerHandler::Click | PointerHandler::Exit;
    UiSystem& ui = UiSystem::get();
    ui.layout();
    ui.pointerDown(at(a));
    // The box reaches 50 window units from its centre, so 300 is far outside. The pressed element
    // still gets its "up" after the "exit", but no "click".
    ui.pointerMove(at(a) + glm::vec2(300.f, 0.f));
    ui.pointerUp(at(a) + glm::vec2(300.f, 0.f));
    EXPECT_EQ(probe->log, "down exit up ");
}

TEST_F(UiEvents, AnElementDrawnOverSwallowsThePointerUnlessItsGroupLetsItThrough) {
    int clicks = 0;
    RectTransform* b = box(canvas, "button", {0, 0}, {300, 300});
    button(b, &clicks);
    // Created after the button, so it is drawn above it. Its image takes the hit, and the press
    // does not fall through to the sibling underneath.
    RectTransform* cover = box(canvas, "cover", {0, 0}, {1080, 1920});  // no handler at all
    click(at(b));
    EXPECT_EQ(clicks, 0);
    auto* group = cover->node().addComponent<CanvasGroup>();
    group->blocksRaycasts = false;
    click(at(b));
    EXPECT_EQ(clicks, 1);
    // Raycast targets off: the same.
    group->blocksRaycasts = true;
    // The group blocks again at this point, so only the image's own flag can let the click
    // through.
    cover->node().getComponent<Image>()->raycastTarget = false;
    click(at(b));
    EXPECT_EQ(clicks, 2);
}

TEST_F(UiEvents, AGroupThatIsNotInteractableDisablesTheControlsBelow) {
    RectTransform* panel = box(canvas, "panel", {0, 0}, {600, 600});
    RectTransform* b = box(&panel->node(), "button", {0, 0}, {300, 300});
    int clicks = 0;
    button(b, &clicks);
    auto* group = panel->node().addComponent<CanvasGroup>();
    // The group sits on the panel, not on the button, so the button has to take the state from its
    // parent. Setting it back to true makes the same button work again without rebuilding
    // anything.
    group->interactable = false;
    click(at(b));
    EXPECT_EQ(clicks, 0);
    group->interactable = true;
    click(at(b));
    EXPECT_EQ(clicks, 1);
}

TEST_F(UiEvents, DisabledAndHiddenElementsAreIgnored) {
    RectTransform* back = box(canvas, "back", {0, 0}, {600, 600});
    auto* backProbe = back->node().addComponent<Probe>();
    backProbe->takes = PointerHandler::Click;
    RectTransform* front = box(canvas, "front", {0, 0}, {300, 300});
    int clicks = 0;
    Button* btn = button(front, &clicks);
    // A disabled button component: the element is still hit, but it does not take the click.
    btn->setEnabled(false);
    click(at(front));
    EXPECT_EQ(clicks, 0);
    // A hidden element is not hit at all: the one behind takes it.
    btn->setEnabled(true);
    front->node().setActive(false);
    click(at(back));
    EXPECT_EQ(clicks, 0);
    // The back box shares its centre with the front one. A single "click " also shows that the
    // earlier click on the disabled button did not pass through to the back; that would have
    // logged two.
    EXPECT_EQ(backProbe->log, "click ");
    // A button that is not interactable raises nothing.
    front->node().setActive(true);
    btn->interactable = false;
    click(at(front));
    EXPECT_EQ(clicks, 0);
}

TEST_F(UiEvents, TapPressesANodeByPathAtItsCentre) {
    RectTransform* panel = box(canvas, "panel", {0, 300}, {600, 600});
    RectTransform* b = box(&panel->node(), "ok", {100, 0}, {200, 100});
    int clicks = 0;
    button(b, &clicks);
    UiSystem::get().layout();
    // The path starts at the canvas node's own name and goes down one child name at a time. No
    // layout or pointer call is needed between the tap and the check.
    EXPECT_TRUE(UiSystem::get().tap("Canvas/panel/ok"));
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(UiSystem::get().tap("Canvas/panel/missing"));
    // An unknown path is reported by the false result and by one logged error.
    EXPECT_EQ(Log::errorCount(), 1);
}

}  // namespace
