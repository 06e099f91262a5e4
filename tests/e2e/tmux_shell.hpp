#pragma once
// An interactive bash in a tmux window, as a sysop types at a terminal: commands run from its
// prompt, jobs stopped and brought back with fg; and what the window shows read back cell by cell,
// with the colours of each cell.
#include <gtest/gtest.h>
#include <sys/types.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "screen/cell_grid.hpp"
#include "support/temp_dir.hpp"
#include "support/tmux_window.hpp"

namespace velbor::test {

struct TmuxCell {
  std::string text = " ";         // the glyph as UTF-8
  std::optional<int> foreground;  // a PC colour 0-15; nullopt: the terminal's default colour
  std::optional<int> background;
  bool blink = false;

  friend bool operator==(const TmuxCell&, const TmuxCell&) = default;
};

// The cell a terminal shows for a cell of the grid: its glyph in the attribute's colours.
TmuxCell ShownAs(const Cell& cell);

// What the window shows now, cell by cell (tmux capture-pane -e).
class TmuxCells {
 public:
  explicit TmuxCells(const TmuxWindow& window);
  // Columns and rows count from 1; a cell never written is a blank in the default colours.
  const TmuxCell& At(int column, int row) const;
  // Whether every cell of the row is in the default colours.
  bool RowInDefaultColours(int row) const;
  std::string Dump() const;

 private:
  std::vector<std::vector<TmuxCell>> rows_;
  int columns_ = 0;
};

// The window's first `rows` rows against the grid's, cell by cell: the glyph of the code page 437
// character and the colours and blink of its attribute. `scrolled`: how many of the grid's top
// rows the window has scrolled away, so that its row 1 shows the grid's row 1 + scrolled.
::testing::AssertionResult ShowsGrid(const TmuxCells& cells, const CellGrid& grid,
                                     int rows = CellGrid::kRows, int scrolled = 0);

class TmuxShell {
 public:
  TmuxShell(const std::string& cwd, int columns, int rows);

  TmuxWindow& window() { return *window_; }
  // Types the line and Enter at the prompt.
  void Run(const std::string& command_line);
  // The program the shell runs as a job now; nullopt when there is none.
  std::optional<pid_t> Job() const;
  // Whether the process is stopped (state T in /proc).
  static bool Stopped(pid_t pid);

 private:
  TempDir home_;  // the shell's start script and its pid
  std::unique_ptr<TmuxWindow> window_;
  pid_t shell_pid_ = -1;
};

}  // namespace velbor::test
