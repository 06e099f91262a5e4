/*
 * Maps 1-based positions to the row-by-row array: column 3, row 2 is index 82.
 */
#include "screen/cell_grid.hpp"

namespace velbor {

Cell& CellGrid::At(int column, int row) {
  if (!OnScreen(column, row)) {
    // Blanked anew, so no earlier stray write shows.
    scratch_ = Cell{};
    return scratch_;
  }
  return cells_[(row - 1) * kColumns + (column - 1)];
}

const Cell& CellGrid::At(int column, int row) const {
  return const_cast<CellGrid*>(this)->At(column, row);
}

}  // namespace velbor
