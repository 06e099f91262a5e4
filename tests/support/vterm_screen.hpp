#pragma once
// A terminal emulator for tests (libvterm): feed it what a program sends to its terminal, then read
// the screen as a user would see it, cell by cell, in PC colours.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "screen/cell_grid.hpp"

struct VTerm;
struct VTermScreen;

namespace velbor::test {

struct ScreenCell {
  std::string text = " ";  // the glyph as UTF-8; a blank for an empty cell
  int foreground = 7;      // PC colours, from the terminal's colour index; default ones 7 and 0
  int background = 0;
  bool blink = false;
};

class VtermScreen {
 public:
  VtermScreen(int columns = 80, int rows = 25);
  ~VtermScreen();
  VtermScreen(const VtermScreen&) = delete;
  VtermScreen& operator=(const VtermScreen&) = delete;

  void Feed(std::string_view bytes);
  // What the terminal answered (to device attribute queries and the like) since the last call.
  std::string TakeReplies();

  int columns() const { return columns_; }
  int rows() const { return rows_; }
  // Columns and rows count from 1; a position off the screen gives a default blank cell.
  ScreenCell At(int column, int row) const;
  std::string RowText(int row) const;          // the row's glyphs, trailing blanks kept
  bool Contains(std::string_view utf8) const;  // on any one row
  std::string Dump() const;                    // every row, for failure messages
  int CursorColumn() const;
  int CursorRow() const;
  int bells() const { return bells_; }

 private:
  static int OnBell(void* user);

  int columns_;
  int rows_;
  VTerm* vterm_ = nullptr;
  VTermScreen* screen_ = nullptr;
  int bells_ = 0;
};

// Every cell the screen shows against the grid's top-left part of the same size: the glyph of the
// code page 437 character and the colours and blink of the attribute. `scrolled`: how many of the
// grid's top rows the screen has scrolled away, so that its row 1 shows the grid's row
// 1 + scrolled.
::testing::AssertionResult ShowsGrid(const VtermScreen& screen, const CellGrid& grid,
                                     int scrolled = 0);

}  // namespace velbor::test
