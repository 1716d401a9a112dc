// Content that runs right to left: a rectangle mirrors where its children sit,
// the order its layout groups fill and the side its text keeps to, while
// pictures and glyphs read the right way round and the pointer finds what is
// drawn; switched back, everything is where it was.
#include <gtest/gtest.h>

#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "support/UiFixture.h"

namespace {

using Direction = RectTransform::Direction;

class UiDirection : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        screen(540, 960);  // half the 1080 x 1920 canvas: a window unit is two canvas units
    }
};

TEST_F(UiDirection, ARightToLeftPanelMirrorsItsChildrenButNotTheirPictures) {
    // An 800 x 600 panel in the middle: a badge in its top-left corner, a row of three
    // cells and a grid of four in two columns, a start-aligned label, and a part of it
    // that stays left to right.
    RectTransform* panel = element(canvas, "panel", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {800, 600});
    RectTransform* badge =
        element(&panel->node(), "badge", {0, 1}, {0, 1}, {20, -20}, {100, 50}, {0, 1});
    badge->node().addComponent<Image>()->raycastTarget = true;
    RectTransform* row =
        element(&panel->node(), "row", {0, 0}, {1, 0}, {0, 20}, {-40, 100}, {0.5f, 0});
    auto* h = row->node().addComponent<HorizontalLayoutGroup>();
    h->spacing = 10;
    RectTransform* sheet = element(&panel->node(), "sheet", {0, 0.5f}, {1, 0.5f}, {0, 0}, {0, 200});
    auto* grid = sheet->node().addComponent<GridLayoutGroup>();
    grid->cellSize = {100, 80};
    grid->constraint = GridLayoutGroup::Constraint::FixedColumnCount;
    grid->constraintCount = 2;
    std::vector<RectTransform*> cells, tiles;
    for (int i = 0; i < 3; ++i)
        cells.push_back(box(&row->node(), "cell" + std::to_string(i), {0, 0}, {100, 100}));
    for (int i = 0; i < 4; ++i)
        tiles.push_back(box(&sheet->node(), "tile" + std::to_string(i), {0, 0}, {1, 1}));
    RectTransform* label =
        element(&panel->node(), "label", {0, 1}, {1, 1}, {0, -100}, {0, 60}, {0.5f, 1});
    auto* text = label->node().addComponent<Text>();
    text->alignment = Text::Anchor::MiddleLeft;
    RectTransform* keep =
        element(&panel->node(), "keep", {1, 1}, {1, 1}, {-10, -10}, {200, 100}, {1, 1});
    keep->direction = Direction::LeftToRight;
    RectTransform* keptLabel = element(&keep->node(), "kept", {0, 0}, {1, 1}, {0, 0}, {0, 0});
    auto* kept = keptLabel->node().addComponent<Text>();
    kept->alignment = Text::Anchor::UpperLeft;
    RectTransform* inKeep =
        element(&keep->node(), "dot", {0, 0}, {0, 0}, {10, 10}, {20, 20}, {0, 0});

    UiSystem& ui = UiSystem::get();
    auto centres = [&] {
        ui.layout();
        std::vector<glm::vec2> out;
        for (RectTransform* r :
             {badge, cells[0], cells[1], cells[2], tiles[0], tiles[1], tiles[2], keep, inKeep})
            out.push_back(r->windowCenter());
        return out;
    };
    const std::vector<glm::vec2> ltr = centres();

    panel->direction = Direction::RightToLeft;
    const std::vector<glm::vec2> rtl = centres();
    // Each child sits at the mirror of its place about the panel's centre (x = 270), as
    // high as before.
    for (size_t i = 0; i + 1 < ltr.size(); ++i) {
        EXPECT_NEAR(rtl[i].x, 540.f - ltr[i].x, 1e-3f) << i;
        EXPECT_NEAR(rtl[i].y, ltr[i].y, 1e-3f) << i;
    }
    EXPECT_NEAR(rtl[0].x, 270.f + 200.f - (20.f + 50.f) * 0.5f, 1e-3f);  // the top-right corner
    // The first cell of the row and of the grid is at the right.
    EXPECT_GT(rtl[1].x, rtl[2].x);
    EXPECT_GT(rtl[2].x, rtl[3].x);
    EXPECT_GT(rtl[4].x, rtl[5].x);
    EXPECT_NEAR(rtl[6].x, rtl[4].x, 1e-3f);  // the next row starts at the right again
    // Pictures are not turned over, and the pointer finds the badge where it is drawn.
    EXPECT_GT(badge->toWindow()[0][0], 0.f);
    EXPECT_EQ(ui.raycast(rtl[0]), &badge->node());
    EXPECT_NE(ui.raycast(ltr[0]), &badge->node());
    // Start-aligned text keeps to the right; the part that stays left to right keeps its
    // own children as authored, inside its mirrored place.
    EXPECT_EQ(text->shownColumn(), 2);
    EXPECT_EQ(kept->shownColumn(), 0);
    EXPECT_NEAR(rtl[8].x - rtl[7].x, ltr[8].x - ltr[7].x, 1e-3f);
    EXPECT_TRUE(panel->rightToLeft());
    EXPECT_FALSE(keep->rightToLeft());

    // Back to left to right: every element where it was, to the bit.
    panel->direction = Direction::LeftToRight;
    const std::vector<glm::vec2> back = centres();
    for (size_t i = 0; i < ltr.size(); ++i) EXPECT_EQ(back[i], ltr[i]) << i;
    EXPECT_EQ(text->shownColumn(), 0);
}

TEST_F(UiDirection, ScrollViewsAndSlidersThatRunRightToLeftFollowTheFinger) {
    UiSystem& ui = UiSystem::get();
    // A strip of content three times as wide as its view, starting at the view's start.
    RectTransform* view = box(canvas, "view", {0, 200}, {600, 300});
    view->direction = Direction::RightToLeft;
    RectTransform* content =
        element(&view->node(), "content", {0, 0}, {0, 1}, {0, 0}, {1800, 0}, {0, 0.5f});
    auto* scroll = view->node().addComponent<ScrollRect>();
    scroll->content = content;
    scroll->vertical = false;
    step();
    ui.layout();
    // It starts at the right edge of the view (x = 270 + 150).
    const RectTransform::Rect r = content->rect();
    const glm::vec4 start = content->toWindow() * glm::vec4(r.x + r.width, 0.f, 0.f, 1.f);
    EXPECT_NEAR(start.x, 420.f, 1e-3f);
    // A drag to the right brings in what lies to the left: the content goes with the finger.
    const glm::vec2 before = content->windowCenter();
    const glm::vec2 c = view->windowCenter();
    ui.pointerDown(c);
    for (int i = 1; i <= 4; ++i) {
        ui.pointerMove(c + glm::vec2(25.f * float(i), 0.f));
        step();
    }
    ui.pointerUp(c + glm::vec2(100.f, 0.f));
    EXPECT_NEAR(content->windowCenter().x - before.x, 100.f, 1.f);

    // A slider that runs right to left: full at the left end, and its fill grows from the right.
    RectTransform* bar = box(canvas, "slider", {0, -200}, {800, 60});
    bar->direction = Direction::RightToLeft;
    RectTransform* fill = element(&bar->node(), "fill", {0, 0}, {1, 1}, {0, 0}, {0, 0});
    auto* s = bar->node().addComponent<Slider>();
    s->fillRect = fill;
    step();
    ui.layout();
    const glm::vec2 b = bar->windowCenter();
    ui.pointerDown(b + glm::vec2(-100.f, 0.f));  // a quarter of the way from the left end
    ui.pointerUp(b + glm::vec2(-100.f, 0.f));
    EXPECT_NEAR(s->value(), 0.75f, 1e-4f);
    ui.layout();
    EXPECT_NEAR(fill->windowCenter().x, b.x + 200.f - 150.f, 1e-3f);  // 300 wide from the right end
}

}  // namespace
