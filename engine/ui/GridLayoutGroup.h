#pragma once
// Children in a grid of equal cells (`cellSize`, `spacing` between them),
// filled row by row (`startAxis` Horizontal) or column by column (Vertical),
// from the top-left corner. The number of columns follows the width
// (`Flexible`), or is fixed (`FixedColumnCount`), or follows from a fixed
// number of rows (`FixedRowCount`).
#include "engine/ui/LayoutGroup.h"

class GridLayoutGroup : public LayoutGroup {
    GLOMER_COMPONENT(GridLayoutGroup)
public:
    enum class Axis { Horizontal = 0, Vertical = 1 };
    enum class Constraint { Flexible = 0, FixedColumnCount = 1, FixedRowCount = 2 };

    glm::vec2 cellSize{100.f, 100.f};
    glm::vec2 spacing{0.f, 0.f};
    Axis startAxis = Axis::Horizontal;
    Constraint constraint = Constraint::Flexible;
    int32_t constraintCount = 2;

    void describe(Fields& f) override;
    glm::vec2 preferredSize(RectTransform& self) override;
    void arrange(RectTransform& self) override;

    // Columns and rows for `count` children in a rectangle of `inner` size.
    glm::ivec2 gridSize(size_t count, glm::vec2 inner) const;
};
