// Children in a grid of equal cells (level buttons, reward tiles). The grid fills rows (or columns,
// with startAxis Vertical) from startCorner; as many cells fit across as the width allows, unless
// a fixed column or row count is asked for. Cells are cellSize each, spacing apart; the block of cells is
// aligned in the rectangle by childAlignment.
#pragma once

#include "engine/ui/LayoutGroup.h"

namespace engine {

class GridLayoutGroup : public LayoutGroup {
public:
    enum class Corner { UpperLeft, UpperRight, LowerLeft, LowerRight };
    enum class Axis { Horizontal, Vertical };
    enum class Constraint { Flexible, FixedColumnCount, FixedRowCount };

    const Vector2& cellSize() const { return m_cellSize; }
    void SetCellSize(const Vector2& s) { m_cellSize = s; }
    const Vector2& spacing() const { return m_spacing; }
    void SetSpacing(const Vector2& s) { m_spacing = s; }
    Corner startCorner() const { return m_startCorner; }
    void SetStartCorner(Corner c) { m_startCorner = c; }
    Axis startAxis() const { return m_startAxis; }
    void SetStartAxis(Axis a) { m_startAxis = a; }
    Constraint constraint() const { return m_constraint; }
    void SetConstraint(Constraint c) { m_constraint = c; }
    int constraintCount() const { return m_constraintCount; }
    // At least 1.
    void SetConstraintCount(int n) { m_constraintCount = n < 1 ? 1 : n; }

    void CalculateLayoutInput(int axis) override;
    void SetLayout(int axis) override;

    const char* TypeName() const override { return "GridLayoutGroup"; }

    // Columns and rows for `count` children in a rectangle of `size` (pure, for the layout and tests).
    Vector2 CellCounts(int count, Vector2 size) const;

private:
    Vector2 m_cellSize{100.f, 100.f};
    Vector2 m_spacing{0.f, 0.f};
    Corner m_startCorner = Corner::UpperLeft;
    Axis m_startAxis = Axis::Horizontal;
    Constraint m_constraint = Constraint::Flexible;
    int m_constraintCount = 2;
};

}  // namespace engine
