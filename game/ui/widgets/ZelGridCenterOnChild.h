#pragma once
// A carousel: on a scroll view whose content is a grid, a drag ends by
// gliding the grid so that a cell sits in the middle (or at the start):
// the next or previous cell once the drag passed `dragOffset` pixels, or the
// cell nearest the current position.
#include <functional>
#include <glm/vec2.hpp>

#include "engine/scene/Ref.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/PointerHandler.h"
#include "engine/ui/ScrollRect.h"
#include "game/anim/ZelTweenPos.h"
#include "game/ui/widgets/DirType.h"

class ZelGridCenterOnChild : public Component, public PointerHandler {
    GLOMER_COMPONENT(ZelGridCenterOnChild)
public:
    enum class PosType { Middle = 0, Forward = 1 };
    enum class CheckIndexType { Default = 0, DragOffset = 1 };

    std::function<void(int32_t)> OnDragEndEvent;
    std::function<void(int32_t)> OnGridCeneterEvent;
    std::function<void(glm::vec2)> OnDragEvent;
    Ref<ScrollRect> scroll;
    Ref<GridLayoutGroup> gridLayout;
    float moveTime = 0.2f;
    DirType dir = DirType::Horizontal;
    PosType posType = PosType::Middle;
    CheckIndexType checkIndexType = CheckIndexType::DragOffset;
    int32_t dragOffset = 50;
    Ref<ZelTweenPos> tween;
    int32_t CurIndex = 0;
    bool isCanTriggerDrag = true;
    int32_t childCount = 0;
    float size = 0.f;
    glm::vec2 downPos{0.f};
    glm::vec2 centerV2{0.f};

    void describe(Fields& f) override;
    void start() override;

    // Glides to a cell; an index that is not a cell is ignored.
    void MoveTo(int32_t index);
    void StopMove();
    // Where the grid rests to show `index`.
    glm::vec2 cellTarget(int32_t index) const;
    // The cell a drag from `downPos` ending at `pointer` lands on (clamped).
    int32_t targetAfterDrag(glm::vec2 pointer) const;
    bool ready() const { return ready_; }

    uint32_t pointerEvents() const override { return AllDrag; }
    void onBeginDrag(PointerEventData& e) override;
    void onDrag(PointerEventData& e) override;
    void onEndDrag(PointerEventData& e) override;

private:
    void setUp();
    Ref<RectTransform> gridRect_, parentRect_;
    bool ready_ = false;
};
