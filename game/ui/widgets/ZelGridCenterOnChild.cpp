/*
 * Glides a grid so that one cell comes to rest in the middle or at the start of its parent.
 * setUp() takes the scroll view's own motion away, measures the step from cell to cell and finds
 * the tween; it gives up early without a scroll view or a grid. A drag stops a running glide, and
 * at its end targetAfterDrag() picks an index, which MoveTo() turns into a position through
 * cellTarget() and tweens to. CurIndex changes when the glide begins, not when it arrives.
 */
#include "game/ui/widgets/ZelGridCenterOnChild.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Node.h"

GLOMER_REGISTER_COMPONENT(ZelGridCenterOnChild)

void ZelGridCenterOnChild::describe(Fields& f) {
    f.field("scroll", scroll);
    f.field("gridLayout", gridLayout);
    f.field("moveTime", moveTime);
    f.enumField("dir", dir);
    f.enumField("posType", posType);
    f.enumField("checkIndexType", checkIndexType);
    f.field("dragOffset", dragOffset);
    f.field("CurIndex", CurIndex);
    f.field("isCanTriggerDrag", isCanTriggerDrag);
}

void ZelGridCenterOnChild::start() {
    setUp();
}

void ZelGridCenterOnChild::setUp() {
    if (!scroll) scroll = node().getComponent<ScrollRect>();
    ScrollRect* s = scroll.get();
    if (!s) {
        Log::error("carousel {}: no scroll view on the node", node().name());
        return;
    }
    // The tween must decide where the grid rests; the scroll view's limits or leftover speed would
    // pull against it.
    s->movementType = ScrollRect::MovementType::Unrestricted;
    s->inertia = false;
    s->decelerationRate = 0.f;
    if (!gridLayout) gridLayout = node().getComponentInChildren<GridLayoutGroup>(true);
    GridLayoutGroup* g = gridLayout.get();
    if (!g) {
        Log::error("carousel {}: no grid layout among the children", node().name());
        return;
    }
    gridRect_ = g->node().getOrAddComponent<RectTransform>();
    // cellTarget() places the grid by its top left corner, so the pivot has to be there.
    gridRect_->pivot = {0.f, 1.f};
    Node* parent = g->node().parent();
    parentRect_ = parent ? parent->getComponent<RectTransform>() : nullptr;
    const glm::vec2 ps = parentRect_ ? parentRect_->size() : glm::vec2(0.f);
    // The offset that centres one cell: a parent 500 wide with cells 100 wide gives x = 200.
    centerV2 = {(ps.x - g->cellSize.x) / 2.f, (ps.y - g->cellSize.y) / 2.f};
    if (!tween) tween = g->node().getOrAddComponent<ZelTweenPos>();
    size = dir == DirType::Vertical ? g->cellSize.y + g->spacing.y : g->cellSize.x + g->spacing.x;
    ready_ = true;
}

glm::vec2 ZelGridCenterOnChild::cellTarget(int32_t index) const {
    const float i = float(index);
    if (posType == PosType::Middle)
        return dir == DirType::Horizontal ? glm::vec2(centerV2.x - size * i, 0.f)
                                          : glm::vec2(0.f, size * i - centerV2.y);
    return dir == DirType::Horizontal ? glm::vec2(-size * i, 0.f) : glm::vec2(0.f, size * i);
}

int32_t ZelGridCenterOnChild::targetAfterDrag(glm::vec2 pointer) const {
    int32_t target = CurIndex;
    if (checkIndexType == CheckIndexType::DragOffset) {
        // A positive d means going back a cell: towards larger x when horizontal, towards smaller
        // y when vertical.
        float d = dir == DirType::Horizontal ? pointer.x - downPos.x : downPos.y - pointer.y;
        // Cells that run right to left come in from the left.
        const RectTransform* p = parentRect_.get();
        if (dir == DirType::Horizontal && p && p->rightToLeft()) d = -d;
        if (d > float(dragOffset))
            target = CurIndex - 1;
        else if (d < -float(dragOffset))
            target = CurIndex + 1;
    } else if (gridRect_ && size > 0.f) {
        const glm::vec3 gp = gridRect_->node().localPosition();
        // Undoes cellTarget() and adds half a cell, so that cutting the fraction picks the
        // nearest. With centerV2.x 200 and size 110, x = -80 gives 280 / 110 + 0.5 = 3.04, so cell
        // 3.
        float v = 0.f;
        if (dir == DirType::Horizontal)
            v = posType == PosType::Middle ? (centerV2.x - gp.x) / size + 0.5f : 0.5f - gp.x / size;
        else
            v = posType == PosType::Middle ? (gp.y + centerV2.y) / size + 0.5f : gp.y / size + 0.5f;
        target = int32_t(v);  // towards zero
    }
    // childCount must be up to date here, which onEndDrag() sees to. With no cells the result is
    // 0, which MoveTo() then ignores.
    return std::clamp(target, 0, std::max(0, childCount - 1));
}

void ZelGridCenterOnChild::MoveTo(int32_t index) {
    const int32_t cells = gridLayout ? int32_t(gridLayout->node().childCount()) : 0;
    if (index < 0 || index >= cells || !tween) return;
    CurIndex = index;
    const glm::vec2 t = cellTarget(index);
    const float z = gridRect_ ? gridRect_->node().localPosition().z : 0.f;
    tween->To(glm::vec3(t, z), moveTime, [this](ZelTweenBase*) {
        if (OnGridCeneterEvent) OnGridCeneterEvent(CurIndex);
    });
}

void ZelGridCenterOnChild::StopMove() {
    if (ZelTweenPos* t = tween.get(); t && t->isPlaying) t->Stop();
}

void ZelGridCenterOnChild::onBeginDrag(PointerEventData& e) {
    // Where the finger went down: the drag threshold is part of the drag.
    downPos = e.pressPosition;
}

void ZelGridCenterOnChild::onDrag(PointerEventData& e) {
    StopMove();
    if (OnDragEvent) OnDragEvent(e.position);
}

void ZelGridCenterOnChild::onEndDrag(PointerEventData& e) {
    if (!tween || !isCanTriggerDrag) return;
    childCount = gridLayout ? int32_t(gridLayout->node().childCount()) : 0;
    MoveTo(targetAfterDrag(e.position));
    // Reports the chosen cell as the glide sets off; OnGridCeneterEvent is the one for its
    // arrival.
    if (OnDragEndEvent) OnDragEndEvent(CurIndex);
}
