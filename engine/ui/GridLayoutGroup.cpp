/*
 * Turns a child count into columns and rows, then uses that grid to report a preferred size and to
 * place equal cells. preferredSize() and arrange() both ask gridSize() with the padded inner size,
 * so they agree on the grid for the same rectangle.
 */
#include "engine/ui/GridLayoutGroup.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/ComponentRegistry.h"
#include "engine/ui/RectTransform.h"

GLOMER_REGISTER_COMPONENT(GridLayoutGroup)

void GridLayoutGroup::describe(Fields& f) {
    LayoutGroup::describe(f);
    f.field("cellSize", cellSize);
    f.field("spacing", spacing);
    f.enumField("startAxis", startAxis);
    f.enumField("constraint", constraint);
    f.field("constraintCount", constraintCount);
}

glm::ivec2 GridLayoutGroup::gridSize(size_t count, glm::vec2 inner) const {
    const int n = int(count);
    if (n == 0) return {0, 0};
    // A count of zero or less acts as 1, which also keeps the divisions below valid.
    const int fixed = std::max(1, constraintCount);
    int cols = 1, rows = 1;
    auto fitting = [](float room, float cell, float gap) {
        // n cells need only n - 1 gaps, so one gap is added to the room before dividing: room 320,
        // cell 100 and gap 10 give 330 / 110 = 3. The 0.001 absorbs rounding, and at least one
        // cell is returned even when none fits.
        return std::max(1, int(std::floor((room + gap + 0.001f) / std::max(cell + gap, 0.001f))));
    };
    switch (constraint) {
        case Constraint::FixedColumnCount:
            cols = std::min(fixed, n);
            // Rounds up: 7 children in 3 columns take 3 rows.
            rows = (n + fixed - 1) / fixed;
            break;
        case Constraint::FixedRowCount:
            rows = std::min(fixed, n);
            cols = (n + fixed - 1) / fixed;
            break;
        default:
            if (startAxis == Axis::Horizontal) {
                cols = std::min(n, fitting(inner.x, cellSize.x, spacing.x));
                rows = (n + cols - 1) / cols;
            } else {
                rows = std::min(n, fitting(inner.y, cellSize.y, spacing.y));
                cols = (n + rows - 1) / rows;
            }
            break;
    }
    return {cols, rows};
}

glm::vec2 GridLayoutGroup::preferredSize(RectTransform& self) {
    const glm::vec2 pad{padding.x + padding.y, padding.z + padding.w};
    const glm::ivec2 g = gridSize(children(self).size(), self.size() - pad);
    // Without children the gap count would be -1, so only the padding is reported.
    if (g.x == 0) return pad;
    return pad + glm::vec2(float(g.x) * cellSize.x + float(g.x - 1) * spacing.x,
                           float(g.y) * cellSize.y + float(g.y - 1) * spacing.y);
}

void GridLayoutGroup::arrange(RectTransform& self) {
    const auto& list = children(self);
    const glm::vec2 pad{padding.x + padding.y, padding.z + padding.w};
    const glm::vec2 inner = self.size() - pad;
    const glm::ivec2 g = gridSize(list.size(), inner);
    if (g.x == 0) return;
    const glm::vec2 block{float(g.x) * cellSize.x + float(g.x - 1) * spacing.x,
                          float(g.y) * cellSize.y + float(g.y - 1) * spacing.y};
    // The alignment counts row by row through a 3 x 3 table: 5 is column 2, row 1, so the block
    // goes right and halfway down. A block larger than the room gets no offset and starts at the
    // padding.
    const int col = childAlignment % 3, row = childAlignment / 3;
    const float ox = padding.x + std::max(0.f, inner.x - block.x) * float(col) * 0.5f;
    const float oy = padding.z + std::max(0.f, inner.y - block.y) * float(row) * 0.5f;
    for (size_t i = 0; i < list.size(); ++i) {
        const int k = int(i);
        // Filling by columns divides by the row count: with 2 rows, child 3 lands in column 1, row
        // 1.
        const int cx = startAxis == Axis::Horizontal ? k % g.x : k / g.y;
        const int cy = startAxis == Axis::Horizontal ? k / g.x : k % g.y;
        place(self, *list[i], ox + float(cx) * (cellSize.x + spacing.x),
              oy + float(cy) * (cellSize.y + spacing.y), cellSize.x, cellSize.y);
    }
}
