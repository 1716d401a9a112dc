// Tab bars, pooled lists and the snapping carousel.
#include <gtest/gtest.h>

#include "engine/ui/VerticalLayoutGroup.h"
#include "game/track/NodePoolManager.h"
#include "game/ui/widgets/ZelGridCenterOnChild.h"
#include "game/ui/widgets/ZelListView.h"
#include "game/ui/widgets/ZelTab.h"
#include "support/UiFixture.h"

namespace {

class Tabs : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        screen(540, 960);
    }
    // A bar with a tab template: a toggle with a label and a part that moves when selected.
    ZelTab* bar(const std::string& name) {
        RectTransform* rt = box(canvas, name, {0, 0}, {800, 100});
        RectTransform* tmpl = box(&rt->node(), "tab", {0, 0}, {100, 50});
        auto* e = tmpl->node().addComponent<ZelTabElement>();
        e->toggle = tmpl->node().addComponent<Toggle>();
        RectTransform* label = box(&tmpl->node(), "label", {0, 0}, {100, 50});
        e->txt = label->node().addComponent<Text>();
        e->offsetObject = &label->node();
        e->selectedPosOffset = {0, 10, 0};
        auto* tab = rt->node().addComponent<ZelTab>();
        tab->elementSrc = &tmpl->node();
        tab->OnTabChange = [this](int32_t i) { changes.push_back(i); };
        return tab;
    }
    std::vector<int32_t> changes;
};

TEST_F(Tabs, BarsGetTheirOwnPoolsAndTheDefaultTabIsReportedTwice) {
    ZelTab* a = bar("a");
    ZelTab* b = bar("b");
    step();
    ZelTab::GetTitleTxt = [](const std::string& t) { return "<" + t + ">"; };
    a->SetDataAndFresh({"one", "two", "three"});
    b->SetDataAndFresh({"x"});
    ZelTab::GetTitleTxt = nullptr;
    EXPECT_EQ(a->poolKey(), "Tab0");
    EXPECT_EQ(b->poolKey(), "Tab1");
    ASSERT_EQ(a->tgs.size(), 3u);
    EXPECT_EQ(a->tab(1)->txt->str(), "<two>");
    // The default tab's toggle was off: once from the toggle, once from the selection.
    EXPECT_EQ(changes, (std::vector<int32_t>{0, 0, 0, 0}));  // two bars, twice each
    changes.clear();
    EXPECT_TRUE(a->tab(0)->toggle->isOn());
    EXPECT_NEAR(a->tab(0)->offsetObject->localPosition().y, 10.f, 1e-4f);
    // Selecting the tab that is on already reports it once.
    a->SetIndexSelected(0);
    EXPECT_EQ(changes, (std::vector<int32_t>{0}));
    changes.clear();
    // Selecting another: the toggle reports, then the selection.
    a->SetIndexSelected(2);
    EXPECT_EQ(changes, (std::vector<int32_t>{2, 2}));
    EXPECT_FALSE(a->tab(0)->toggle->isOn());
    EXPECT_NEAR(a->tab(0)->offsetObject->localPosition().y, 0.f, 1e-4f);
    EXPECT_NEAR(a->tab(2)->offsetObject->localPosition().y, 10.f, 1e-4f);
    // Out of range: nothing moves, nothing is reported.
    changes.clear();
    a->SetIndexSelected(7);
    a->setIndex(-1);
    EXPECT_TRUE(changes.empty());
    EXPECT_EQ(a->CurSelected, 2);
    // The tabs are laid out in one row by the bar's grid.
    step();
    const float x0 = a->tab(0)->node().getComponent<RectTransform>()->windowCenter().x;
    const float x1 = a->tab(1)->node().getComponent<RectTransform>()->windowCenter().x;
    EXPECT_NEAR(x1 - x0, (100.f + 10.f) * 0.5f, 0.01f);
    // A refresh takes its tabs from the bar's pool again.
    a->SetDataAndFresh({"one", "two"});
    EXPECT_EQ(NodePoolManager::inst().usedCount("Tab0"), 2u);
    EXPECT_EQ(NodePoolManager::inst().freeCount("Tab0"), 1u);
}

class Lists : public Tabs {
protected:
    ZelListView* list() {
        RectTransform* rt = box(canvas, "list", {0, 0}, {600, 800});
        auto* sr = rt->node().addComponent<ScrollRect>();
        RectTransform* content =
            element(&rt->node(), "Content", {0, 1}, {1, 1}, {0, 0}, {0, 0}, {0.5f, 1});
        content->node().addComponent<VerticalLayoutGroup>();
        sr->content = content;
        sr->horizontal = false;
        RectTransform* row = box(&content->node(), "row", {0, 0}, {600, 100});
        row->node().addComponent<ZelListItem>();
        return rt->node().addComponent<ZelListView>();
    }
};

TEST_F(Lists, RowsArePooledAndReusedInDataOrder) {
    ZelListView* view = list();
    int inits = 0, sets = 0;
    view->OnItemInit = [&](ZelListItem*) { ++inits; };
    view->OnItemSetData = [&](ZelListItem*, const std::any&) { ++sets; };
    step();
    EXPECT_FALSE(view->item->node().activeSelf());  // the template is hidden
    view->SetData(std::vector<int>{10, 20, 30, 40, 50});
    EXPECT_EQ(inits, 5);
    view->SetData(std::vector<int>{7, 8, 9}, true);
    EXPECT_EQ(inits, 5);  // reused rows are not initialised again
    EXPECT_EQ(sets, 8);
    EXPECT_EQ(view->count, 3);
    const std::string key = view->listName();
    EXPECT_EQ(key, "defaultList0");
    EXPECT_EQ(NodePoolManager::inst().usedCount(key), 3u);
    EXPECT_EQ(NodePoolManager::inst().freeCount(key), 2u);
    Node* content = &view->sr->content->node();
    int active = 0;
    for (const auto& ch : content->children()) active += ch->activeSelf() ? 1 : 0;
    EXPECT_EQ(active, 3);
    for (int i = 0; i < 3; ++i) {
        ZelListItem* row = view->GetItem(i);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->index, i);
        EXPECT_EQ(std::any_cast<int>(row->data), 7 + i);
        EXPECT_EQ(row->node().siblingIndex(), i);
    }
    EXPECT_EQ(view->GetItem(3), nullptr);
    EXPECT_EQ(view->GetItem(-1), nullptr);
    // The content sizes itself to its rows, so the list scrolls.
    step(2);
    EXPECT_NEAR(view->sr->content->height(), 300.f, 0.01f);
    view->SetData(nullptr);
    EXPECT_EQ(view->count, 0);
    EXPECT_EQ(NodePoolManager::inst().usedCount(key), 0u);
}

class Carousel : public Tabs {
protected:
    void SetUp() override {
        Tabs::SetUp();
        RectTransform* view = box(canvas, "carousel", {0, 0}, {600, 300});
        view->pivot = {0, 1};
        auto* sr = view->node().addComponent<ScrollRect>();
        RectTransform* grid = element(&view->node(), "grid", {0, 1}, {0, 1}, {0, 0}, {1000, 300});
        auto* g = grid->node().addComponent<GridLayoutGroup>();
        g->cellSize = {200, 300};
        g->spacing = {20, 0};
        g->constraint = GridLayoutGroup::Constraint::FixedRowCount;
        g->constraintCount = 1;
        for (int i = 0; i < 5; ++i) box(&grid->node(), "cell" + std::to_string(i), {0, 0}, {1, 1});
        sr->content = grid;
        snap = view->node().addComponent<ZelGridCenterOnChild>();
        step();
    }
    ZelGridCenterOnChild* snap = nullptr;
};

TEST_F(Carousel, DragsOfEightyPixelsMoveOneCellAndThirtyStay) {
    ASSERT_TRUE(snap->ready());
    EXPECT_FLOAT_EQ(snap->size, 220.f);
    EXPECT_FLOAT_EQ(snap->centerV2.x, 200.f);
    snap->CurIndex = 2;
    snap->childCount = 5;
    snap->downPos = {300, 400};
    EXPECT_EQ(snap->targetAfterDrag({220, 400}), 3);  // 80 to the left
    EXPECT_EQ(snap->targetAfterDrag({270, 400}), 2);  // 30: stays
    EXPECT_EQ(snap->targetAfterDrag({380, 400}), 1);  // 80 to the right
    snap->CurIndex = 4;
    EXPECT_EQ(snap->targetAfterDrag({0, 400}), 4);  // never past the last cell
    snap->CurIndex = 0;
    EXPECT_EQ(snap->targetAfterDrag({600, 400}), 0);
    // A real drag through the pointer: 40 window units = 80 canvas units... the
    // carousel measures screen pixels, so drag 80 of them.
    snap->CurIndex = 2;
    UiSystem& ui = UiSystem::get();
    ui.layout();
    const glm::vec2 c = snap->node().getComponent<RectTransform>()->windowCenter();
    int ended = -1, centred = -1;
    snap->OnDragEndEvent = [&](int32_t i) { ended = i; };
    snap->OnGridCeneterEvent = [&](int32_t i) { centred = i; };
    ui.pointerDown(c);
    ui.pointerMove(c - glm::vec2(40.f, 0.f));
    ui.pointerMove(c - glm::vec2(80.f, 0.f));
    ui.pointerUp(c - glm::vec2(80.f, 0.f));
    EXPECT_EQ(ended, 3);
    step(30);
    EXPECT_EQ(centred, 3);
    EXPECT_NEAR(snap->gridLayout->node().localPosition().x, 200.f - 3 * 220.f, 0.5f);
    // An index from outside that is no cell is ignored.
    snap->MoveTo(9);
    EXPECT_EQ(snap->CurIndex, 3);
}

}  // namespace
