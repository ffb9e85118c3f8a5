#pragma once

#include "engine/math/Vec2.h"
#include "model/GameTypes.h"

// The arithmetic of the board's cells, in board coordinates: cells are kCellSize points square, cell (0, 0)
// has its lower left corner at the origin.
struct BoardCell {
    int column = 0;
    int row = 0;
};

// The column (or row) of a coordinate: int(coordinate / 34), cut toward zero.
inline int cellIndexOf(float coord) {
    return static_cast<int>(coord / kCellSize);
}

// The cell that holds a point: (int(x / 34), int(y / 34)).
inline BoardCell cellOfPoint(const engine::Vec2& p) {
    return {cellIndexOf(p.x), cellIndexOf(p.y)};
}

// The centre of cell (column, row).
constexpr engine::Vec2 cellCentreOf(int column, int row) {
    return {kCellSize * static_cast<float>(column) + kCellSize / 2,
            kCellSize * static_cast<float>(row) + kCellSize / 2};
}
