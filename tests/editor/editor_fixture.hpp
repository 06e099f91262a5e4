#pragma once
// A fresh start directory with the editor ready to run in it, and checks of what the screen shows.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "config/config_record.hpp"
#include "support/board_files.hpp"
#include "support/editor_harness.hpp"
#include "support/grid_text.hpp"
#include "support/temp_dir.hpp"

namespace velbor::test {

// The editing window's text area starts here on the screen.
inline constexpr int kAreaLeft = 8;
inline constexpr int kAreaTop = 7;
inline int AreaRow(int row) {
  return kAreaTop + row - 1;
}
inline int AreaColumn(int column) {
  return kAreaLeft + column - 1;
}

// The menu's labels of rows 2 to 11, fields A to J.
inline constexpr std::array<std::string_view, 10> kMenuLabels = {
    " <A> First Unaffected Security Level:.......... ",
    " <B> Second Unaffected Security Level:......... ",
    " <C> Third Unaffected Security Level:.......... ",
    " <D> Fourth Unaffected Security Level:......... ",
    " <E> Fifth Unaffected Security Level:.......... ",
    " <F> Ratio Level:.............................. ",
    " <G> SF Work Path:............................. ",
    " <H> Level Users Downgraded To:................ ",
    " <I> Level Users Upgraded To:.................. ",
    " <J> Velbor Data File Path:.................... ",
};

inline bool SameScreen(const CellGrid& a, const CellGrid& b) {
  for (int row = 1; row <= CellGrid::kRows; ++row) {
    for (int column = 1; column <= CellGrid::kColumns; ++column) {
      if (!(a.At(column, row) == b.At(column, row))) return false;
    }
  }
  return true;
}

struct Frame {
  int top = 1;
  int left = 1;
  int bottom = 1;
  int right = 1;
  std::uint8_t attr = 0;
  std::array<std::uint8_t, 6> chars{};  // corners top-left, top-right, bottom-left, bottom-right;
                                        // vertical, horizontal
};
inline constexpr std::array<std::uint8_t, 6> kDoubleLines = {201, 187, 200, 188, 186, 205};
inline constexpr std::array<std::uint8_t, 6> kDoubleAcross = {213, 184, 212, 190, 179, 205};

// The frame's lines, less the cells a title covers (taken as those not holding the line).
inline void ExpectFrame(const CellGrid& grid, const Frame& f, bool titles_allowed = false) {
  EXPECT_EQ(grid.At(f.left, f.top), (Cell{f.chars[0], f.attr}));
  EXPECT_EQ(grid.At(f.right, f.top), (Cell{f.chars[1], f.attr}));
  EXPECT_EQ(grid.At(f.left, f.bottom), (Cell{f.chars[2], f.attr}));
  EXPECT_EQ(grid.At(f.right, f.bottom), (Cell{f.chars[3], f.attr}));
  for (int column = f.left + 1; column < f.right; ++column) {
    for (int row : {f.top, f.bottom}) {
      const Cell cell = grid.At(column, row);
      if (titles_allowed && cell.character != f.chars[5]) continue;
      EXPECT_EQ(cell, (Cell{f.chars[5], f.attr})) << "row " << row << " column " << column;
    }
  }
  for (int row = f.top + 1; row < f.bottom; ++row) {
    EXPECT_EQ(grid.At(f.left, row), (Cell{f.chars[4], f.attr})) << "row " << row;
    EXPECT_EQ(grid.At(f.right, row), (Cell{f.chars[4], f.attr})) << "row " << row;
  }
}

// Right-hand shadow of a window: two columns right of it and one row below, attribute 8, the
// characters beneath kept (here the body's shade).
inline void ExpectShadeShadow(const CellGrid& grid, int row, int column, int height, int width) {
  for (int r = row + 1; r <= row + height - 1; ++r) {
    for (int c : {column + width, column + width + 1}) {
      EXPECT_EQ(grid.At(c, r), (Cell{178, 8})) << "row " << r << " column " << c;
    }
  }
  for (int c = column + 2; c <= column + width + 1; ++c) {
    EXPECT_EQ(grid.At(c, row + height), (Cell{178, 8}))
        << "row " << row + height << " column " << c;
  }
}

class EditorTest : public ::testing::Test {
 protected:
  void WriteConfig(const ConfigRecord& record = {}) {
    dir_.WriteFile("velbor.cfg", ConfigFileBytes(record));
  }
  std::vector<std::uint8_t> ConfigOnDisk() const { return dir_.ReadFile("velbor.cfg"); }
  // The text of the editing window's text-area row, all 67 columns.
  std::string AreaText(int row) const { return harness_.Text(AreaRow(row), kAreaLeft, 67); }

  TempDir dir_;
  EditorHarness harness_{dir_.path()};
};

}  // namespace velbor::test
