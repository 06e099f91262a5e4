#pragma once
// A run's virtual screen at one step, kept to compare with what a terminal shows at that step:
// the cells, and where the cursor stands.
#include <algorithm>

#include "screen/cell_grid.hpp"

namespace velbor::test {

struct ScreenSnapshot {
  CellGrid grid;
  int cursor_column = 0;  // from 1
  int cursor_row = 0;
};

// Whether a terminal shows the snapshot: `cells_shown` tells whether its cells are the
// snapshot's (each kind of terminal compares them its own way), and its cursor stands where the
// snapshot's does, within the terminal's first `columns` x `rows` cells.
template <typename Terminal>
bool Shows(const Terminal& terminal, bool cells_shown, const ScreenSnapshot& snapshot,
           int columns = CellGrid::kColumns, int rows = CellGrid::kRows) {
  return cells_shown && terminal.CursorColumn() == std::min(snapshot.cursor_column, columns) &&
         terminal.CursorRow() == std::min(snapshot.cursor_row, rows);
}

}  // namespace velbor::test
