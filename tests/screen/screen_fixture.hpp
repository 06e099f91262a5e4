#pragma once
// A console on a fresh grid and a virtual clock, with a presenter that records what it is told.
#include <string>

#include "screen/presenter.hpp"
#include "support/grid_text.hpp"
#include "support/virtual_screen.hpp"

namespace velbor::test {

class RecordingPresenter final : public Presenter, public CursorFollower {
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

struct ConsoleOnGrid : VirtualScreen {
  ConsoleOnGrid() { console.SetPresenter(&presenter); }

  // The row's characters from column `from`, `count` of them.
  std::string Text(int row, int from = 1, int count = CellGrid::kColumns) const {
    return RowText(grid, row, from, count);
  }

  RecordingPresenter presenter;
};

}  // namespace velbor::test
