// Rectangles, anchors and layout groups, at more than one window size.
#include <gtest/gtest.h>

#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/Text.h"
#include "engine/ui/VerticalLayoutGroup.h"
#include "support/UiFixture.h"

namespace {

class UiLayout : public UiTest {};

// Compares both axes to within 0.01. The failing line reported is the one in here, so the text in
// what tells the callers apart.
void near(glm::vec2 got, glm::vec2 want, const char* what) {
    EXPECT_NEAR(got.x, want.x, 0.01f) << what;
    EXPECT_NEAR(got.y, want.y, 0.01f) << what;
}

TEST_F(UiLayout, AnchorsFollowTheWindowAtEverySize) {
    // A bar stretched along the top with 20 units of margin, a button in the
    // bottom-right corner, a box in the middle.
    RectTransform* bar = element(canvas, "bar", {0, 1}, {1, 1}, {0, -20}, {-40, 100}, {0.5f, 1});
    // After the name come anchor min, anchor max, anchored position, size delta and pivot. With
    // anchors and pivot all at (1, 0), the offset (-10, 10) leaves a gap of 10 units to the right
    // and bottom edges.
    RectTransform* corner =
        element(canvas, "corner", {1, 0}, {1, 0}, {-10, 10}, {200, 100}, {1, 0});
    RectTransform* mid = element(canvas, "mid", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {300, 300});
    struct Case {
        float w, h;
        glm::vec2 canvasSize;
    };
    // The canvas stays 1920 units high and its width follows the window's shape. At 1920 x 1080
    // the scale is 1080 / 1920 = 0.5625 and the canvas is about 3413 units wide.
    for (const Case c : {Case{540, 960, {1080, 1920}}, Case{1080, 1920, {1080, 1920}},
                         Case{1920, 1080, {1920 * 1920.f / 1080.f, 1920}}}) {
        screen(c.w, c.h);
        UiSystem::get().layout();
        const float s = c.h / 1920.f;  // window units per canvas unit (height decides here)
        EXPECT_NEAR(canvas->getComponent<Canvas>()->scaleFactor(), s, 1e-5f);
        // Between stretched anchors the size delta is added to the parent's width: 1080 - 40 =
        // 1040. On the vertical axis the anchors coincide, so the delta of 100 is the height
        // itself.
        near(bar->size(), {c.canvasSize.x - 40.f, 100.f}, "bar size");
        // Window y grows downwards while anchored y grows upwards, so the offset of -20 becomes 20
        // below the top edge. At 540 x 960 the centre is at 70 * 0.5 = 35.
        near(bar->windowCenter(), {c.w * 0.5f, (20.f + 50.f) * s}, "bar centre");
        near(corner->windowCenter(), {c.w - (10.f + 100.f) * s, c.h - (10.f + 50.f) * s}, "corner");
        near(mid->windowCenter(), {c.w * 0.5f, c.h * 0.5f}, "middle");
        // The node's own position agrees with the anchored position.
        EXPECT_NEAR(corner->node().localPosition().x, c.canvasSize.x * 0.5f - 10.f, 0.01f);
    }
}

TEST_F(UiLayout, APositionMovedFromOutsideBecomesTheAnchoredPosition) {
    screen(540, 960);
    RectTransform* a = element(canvas, "a", {0, 0}, {0, 0}, {100, 100}, {50, 50});
    UiSystem::get().layout();
    const glm::vec3 p = a->node().localPosition();
    a->node().setLocalPosition(p + glm::vec3(30.f, -10.f, 0.f));  // a tween moving it
    UiSystem::get().layout();
    // Layout turns the node's shift of (30, -10) into the same shift of the anchored position:
    // (100, 100) becomes (130, 90).
    near(a->anchoredPosition(), {130, 90}, "taken back");
    // The setter moves the node without waiting for a layout. p was taken at an anchored x of 100,
    // so an anchored x of 0 lies at p.x - 100.
    a->setAnchoredPosition({0, 0});
    EXPECT_NEAR(a->node().localPosition().x, p.x - 100.f, 0.01f);  // moved at once
    // The scale goes from 0.5 to 1 here, and that must not be mistaken for a node moved from
    // outside.
    screen(1080, 1920);
    UiSystem::get().layout();
    near(a->anchoredPosition(), {0, 0}, "kept over a resize");
}

TEST_F(UiLayout, VerticalAndHorizontalGroupsStackTheirChildren) {
    screen(540, 960);
    RectTransform* col = element(canvas, "col", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {400, 600});
    auto* v = col->node().addComponent<VerticalLayoutGroup>();
    // The first two values are the sides and the third is the top: rows become 400 - 10 - 10 = 380
    // wide and the first starts 20 below the column's top.
    v->padding = {10, 10, 20, 0};
    v->spacing = 5;
    // These two flags together widen the rows from 50 to 380. Height is not controlled, so each
    // row keeps its own 100.
    v->childControlWidth = true;
    v->childForceExpandWidth = true;
    std::vector<RectTransform*> rows;
    for (int i = 0; i < 3; ++i)
        rows.push_back(box(&col->node(), "r" + std::to_string(i), {0, 0}, {50, 100}));
    UiSystem::get().layout();
    UiSystem::get().layout();
    // Rows go down from the top padding, each as wide as the column's inside.
    for (int i = 0; i < 3; ++i) {
        near(rows[size_t(i)]->size(), {380, 100}, "row size");
        const glm::vec2 c = rows[size_t(i)]->windowCenter();
        const float top = 480.f - 300.f * 0.5f;  // column top in window units (scale 0.5)
        // A step is the row height plus the spacing, 100 + 5 = 105. For row 1 that gives 330 + (20
        // + 105 + 50) * 0.5 = 417.5.
        EXPECT_NEAR(c.y, top + (20.f + float(i) * 105.f + 50.f) * 0.5f, 0.01f) << i;
    }
    // A hidden row leaves no gap.
    rows[0]->node().setActive(false);
    UiSystem::get().layout();
    // The second row now has the first row's place: 330 + 70 * 0.5 = 365.
    EXPECT_NEAR(rows[1]->windowCenter().y, 480.f - 150.f + (20.f + 50.f) * 0.5f, 0.01f);

    RectTransform* row = element(canvas, "row", {0, 0}, {0, 0}, {300, 300}, {600, 100}, {0, 0});
    auto* h = row->node().addComponent<HorizontalLayoutGroup>();
    h->spacing = 10;
    RectTransform* a = box(&row->node(), "a", {0, 0}, {100, 80});
    RectTransform* b = box(&row->node(), "b", {0, 0}, {200, 80});
    UiSystem::get().layout();
    // Half of a, the spacing and half of b make 160 canvas units, which is 80 in the window.
    EXPECT_NEAR(b->windowCenter().x - a->windowCenter().x, (50.f + 10.f + 100.f) * 0.5f, 0.01f);
}

TEST_F(UiLayout, GridFillsRowsAndAFitterSizesTheContent) {
    screen(540, 960);
    // Stretched across the 1080 wide canvas with a delta of -80, the content is 1000 wide. Its
    // height starts at 0 and is left to the fitter.
    RectTransform* content =
        element(canvas, "content", {0, 1}, {1, 1}, {0, 0}, {-80, 0}, {0.5f, 1});
    auto* grid = content->node().addComponent<GridLayoutGroup>();
    grid->cellSize = {300, 200};
    // Three columns need 3 * 300 + 2 * 20 = 940 units and fit into 1000; a fourth would need 1260.
    grid->spacing = {20, 10};
    auto* fit = content->node().addComponent<ContentSizeFitter>();
    fit->verticalFit = ContentSizeFitter::FitMode::PreferredSize;
    std::vector<RectTransform*> cells;
    for (int i = 0; i < 7; ++i)
        cells.push_back(box(&content->node(), "c" + std::to_string(i), {0, 0}, {1, 1}));
    UiSystem::get().layout();
    UiSystem::get().layout();
    // 1000 units wide: three columns of 300 with 20 between; seven cells make three rows.
    EXPECT_EQ(grid->gridSize(7, {1000, 0}), glm::ivec2(3, 3));
    near(content->size(), {1000, 3 * 200 + 2 * 10}, "fitted");
    // The cells were made 1 x 1, so this size can only come from the grid.
    near(cells[4]->size(), {300, 200}, "cell");
    // Cells 3 and 4 are the first two of the second row, one column step of 300 + 20 apart. Cell 3
    // lies one row step of 200 + 10 below cell 0.
    EXPECT_NEAR(cells[4]->windowCenter().x - cells[3]->windowCenter().x, 320.f * 0.5f, 0.01f);
    EXPECT_NEAR(cells[3]->windowCenter().y - cells[0]->windowCenter().y, 210.f * 0.5f, 0.01f);
    // Fixed single row (a tab bar).
    grid->constraint = GridLayoutGroup::Constraint::FixedRowCount;
    // With the row count fixed, the columns follow from the number of cells and not from the
    // width: seven cells in one row need 2220 units, and the 1000 passed in does not limit them.
    grid->constraintCount = 1;
    EXPECT_EQ(grid->gridSize(7, {1000, 0}), glm::ivec2(7, 1));
}

TEST_F(UiLayout, ALabelSizesItselfToItsTextAndWrapsInsideItsWidth) {
    screen(540, 960);
    RectTransform* label = element(canvas, "label", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {300, 50});
    auto* t = label->node().addComponent<Text>();
    t->fontSize = 40;
    t->setText("A label that is far too long for three hundred units");
    auto* fit = label->node().addComponent<ContentSizeFitter>();
    fit->verticalFit = ContentSizeFitter::FitMode::PreferredSize;
    UiSystem::get().layout();
    UiSystem::get().layout();
    // The exact number of lines depends on the font, so only a lower bound is checked. The height
    // must likewise grow well past the 50 it started with.
    EXPECT_GE(t->lineCount(), 3u);
    EXPECT_GT(label->height(), 100.f);
    // Best fit shrinks it into a small box instead.
    fit->setEnabled(false);
    // The fitter has grown the height, so the small box is set again. It has to be disabled first,
    // or the next layout would resize the label to its text once more.
    label->sizeDelta = {300, 50};
    t->bestFit = true;
    t->minSize = 8;
    t->maxSize = 40;
    UiSystem::get().layout();
    EXPECT_LT(t->usedSize(), 40);
    // The shaped text is measured in window units. Dividing by the scale of 0.5 gives canvas units
    // to compare with the box height of 50, with one unit to spare for rounding.
    EXPECT_LE(t->shaped().height() / 0.5f, 50.f + 1.f);
}

}  // namespace
