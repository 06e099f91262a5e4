#pragma once
// What an in-process run draws on: a virtual clock, the 80 x 25 grid, the break flag and the
// console over them, set up as the programs set up theirs.
#include <utility>

#include "clock/virtual_clock.hpp"
#include "screen/break_flag.hpp"
#include "screen/cell_grid.hpp"
#include "screen/console.hpp"

namespace velbor::test {

struct VirtualScreen {
  VirtualScreen() = default;
  explicit VirtualScreen(VirtualClock start) : clock(std::move(start)) {}

  VirtualClock clock;
  CellGrid grid;
  BreakFlag break_flag;
  Console console{grid, clock, break_flag};
};

}  // namespace velbor::test
