#pragma once
// A console on a fresh grid and a virtual clock, with a presenter that records what it is told.
#include <string>

#include "clock/virtual_clock.hpp"
#include "screen/break_flag.hpp"
#include "screen/cell_grid.hpp"
#include "screen/console.hpp"
#include "screen/presenter.hpp"

namespace velbor::test {

class RecordingPresenter final : public Presenter {
 public:
  void Written(std::string_view bytes) override { written.append(bytes); }
  void WrittenGlyphs(std::string_view bytes) override { glyphs.append(bytes); }
  void CursorMoved(int) override { ++cursor_moves; }
  void CursorReset() override { ++cursor_moves; }
  void Present() override { ++presents; }
  void Bell() override { ++bells; }

  std::string written;
  std::string glyphs;
  int presents = 0;
  int cursor_moves = 0;
  int bells = 0;
};

struct ConsoleOnGrid {
  ConsoleOnGrid() { console.SetPresenter(&presenter); }

  // The row's characters from column `from`, `count` of them.
  std::string Text(int row, int from = 1, int count = CellGrid::kColumns) const {
    std::string text;
    for (int column = from; column < from + count; ++column) {
      text += static_cast<char>(grid.At(column, row).character);
    }
    return text;
  }

  CellGrid grid;
  VirtualClock clock;
  BreakFlag break_flag;
  Console console{grid, clock, break_flag};
  RecordingPresenter presenter;
};

}  // namespace velbor::test
