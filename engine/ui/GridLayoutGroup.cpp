/*
 * Works out how much room a grid of equal cells asks for and then places the children in it.
 * CalculateLayoutInput reports the size along one axis, and SetLayout positions and sizes the
 * children along one axis; CellCounts gives both their columns and rows. Unless the row count is
 * fixed, the height depends on the rectangle's current width, so the width must be settled before
 * the vertical input is calculated.
 */
#include "engine/ui/GridLayoutGroup.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
// Rounds up: 7 children in rows of 3 need (7 + 2) / 3 = 3 rows.
int CeilDiv(int a, int b) { return b > 0 ? (a + b - 1) / b : a; }
}  // namespace

void GridLayoutGroup::CalculateLayoutInput(int axis) {
    int count = static_cast<int>(RectChildren().size());
    float pad = PaddingAlong(axis);
    float cell = m_cellSize[axis] + m_spacing[axis];
    int minCount = 1, preferredCount = 1;
    if (axis == 0) {
        if (m_constraint == Constraint::FixedColumnCount) {
            minCount = preferredCount = m_constraintCount;
        } else if (m_constraint == Constraint::FixedRowCount) {
            minCount = preferredCount = CeilDiv(count, m_constraintCount);
        } else {
            // A flexible grid asks for a roughly square block: 10 children prefer 4 columns, while
            // the minimum stays at 1.
            preferredCount = static_cast<int>(std::ceil(std::sqrt(static_cast<float>(count))));
        }
    } else {
        if (m_constraint == Constraint::FixedRowCount) {
            minCount = preferredCount = m_constraintCount;
        } else {
            RectTransform* rt = rectTransform();
            float width = rt ? rt->rect().width : 0.f;
            // Only the column count is used, so the height passed in can be 0.
            int columns = static_cast<int>(CellCounts(count, {width, 0.f}).x);
            minCount = preferredCount = CeilDiv(count, columns);
        }
    }
    minCount = std::max(minCount, 1);
    preferredCount = std::max(preferredCount, 1);
    // Each cell is counted with a spacing, and the one after the last cell is taken off. Three
    // cells of 100 with spacing 10 and padding 20 give 20 + 330 - 10 = 340.
    float min = pad + cell * static_cast<float>(minCount) - m_spacing[axis];
    float preferred = pad + cell * static_cast<float>(preferredCount) - m_spacing[axis];
    SetTotals(axis, min, std::max(min, preferred), 0.f);
}

Vector2 GridLayoutGroup::CellCounts(int count, Vector2 size) const {
    int columns = 1, rows = 1;
    if (m_constraint == Constraint::FixedColumnCount) {
        columns = m_constraintCount;
        rows = std::max(1, CeilDiv(count, columns));
    } else if (m_constraint == Constraint::FixedRowCount) {
        rows = m_constraintCount;
        columns = std::max(1, CeilDiv(count, rows));
    } else {
        float cellW = m_cellSize.x + m_spacing.x;
        float cellH = m_cellSize.y + m_spacing.y;
        // One spacing is added because the last cell needs none: a width of 320 without padding
        // holds (320 + 10) / 110 = 3 cells of 100 spaced by 10. The small extra keeps rounding
        // error from losing a cell on an exact fit.
        float innerW = size.x - PaddingAlong(0) + m_spacing.x + 0.001f;
        float innerH = size.y - PaddingAlong(1) + m_spacing.y + 0.001f;
        columns = cellW > 0.f ? std::max(1, static_cast<int>(std::floor(innerW / cellW))) : 1;
        rows = cellH > 0.f ? std::max(1, static_cast<int>(std::floor(innerH / cellH))) : 1;
    }
    return {static_cast<float>(columns), static_cast<float>(rows)};
}

void GridLayoutGroup::SetLayout(int axis) {
    RectTransform* self = rectTransform();
    if (!self) return;
    auto children = RectChildren();
    int count = static_cast<int>(children.size());
    if (count == 0) return;
    Vector2 size = self->rect().size();
    Vector2 counts = CellCounts(count, size);
    int cellCountX = static_cast<int>(counts.x), cellCountY = static_cast<int>(counts.y);

    // Relies on the order of the Corner values: odd ones are on the right, and the last two are at
    // the bottom.
    int cornerX = static_cast<int>(m_startCorner) % 2;
    int cornerY = static_cast<int>(m_startCorner) / 2;
    int cellsPerMainAxis, actualX, actualY;
    if (m_startAxis == Axis::Horizontal) {
        cellsPerMainAxis = cellCountX;
        actualX = std::clamp(cellCountX, 1, count);
        actualY = std::clamp(cellCountY, 1, CeilDiv(count, cellsPerMainAxis));
        // Flexible grids grow downwards as far as the children need.
        if (m_constraint != Constraint::FixedRowCount) actualY = CeilDiv(count, cellsPerMainAxis);
    } else {
        cellsPerMainAxis = cellCountY;
        actualY = std::clamp(cellCountY, 1, count);
        actualX = std::clamp(cellCountX, 1, CeilDiv(count, cellsPerMainAxis));
        if (m_constraint != Constraint::FixedColumnCount) actualX = CeilDiv(count, cellsPerMainAxis);
    }
    Vector2 required(static_cast<float>(actualX) * m_cellSize.x + static_cast<float>(actualX - 1) * m_spacing.x,
                     static_cast<float>(actualY) * m_cellSize.y + static_cast<float>(actualY - 1) * m_spacing.y);
    float start = StartOffset(axis, required[axis]);

    for (int i = 0; i < count; ++i) {
        int px, py;
        if (m_startAxis == Axis::Horizontal) {
            // With 3 cells to a row, child 5 lands in column 2 of row 1, counting from 0.
            px = i % cellsPerMainAxis;
            py = i / cellsPerMainAxis;
        } else {
            px = i / cellsPerMainAxis;
            py = i % cellsPerMainAxis;
        }
        // Mirrors the index within the columns in use, so with 3 columns the first child goes to
        // column 2 and a partly filled last row sits at the right.
        if (cornerX == 1) px = actualX - 1 - px;
        if (cornerY == 1) py = actualY - 1 - py;
        int p = axis == 0 ? px : py;
        SetChildAlongAxis(*children[static_cast<size_t>(i)], axis,
                          start + (m_cellSize[axis] + m_spacing[axis]) * static_cast<float>(p), m_cellSize[axis]);
    }
}

}  // namespace engine
