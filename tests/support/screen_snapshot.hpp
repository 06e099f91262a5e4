#pragma once
// A run's virtual screen at one step, kept to compare with what a terminal shows at that step:
// the cells, and where the cursor stands.
#include "screen/cell_grid.hpp"

namespace velbor::test {

struct ScreenSnapshot {
  CellGrid grid;
  int cursor_column = 0;  // from 1
  int cursor_row = 0;
};

}  // namespace velbor::test
