#pragma once
// What a window of the kit leaves on the grid, checked cell by cell: its frame and its right-hand
// shadow, with the positions and characters the screens' descriptions give.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "screen/cell_grid.hpp"

namespace velbor::test {

// A frame style's characters: the corners top-left, top-right, bottom-left and bottom-right, then
// the vertical and the horizontal line.
using FrameChars = std::array<std::uint8_t, 6>;
inline constexpr FrameChars kSingleLines = {218, 191, 192, 217, 179, 196};
inline constexpr FrameChars kDoubleLines = {201, 187, 200, 188, 186, 205};
inline constexpr FrameChars kDoubleAcross = {213, 184, 212, 190, 179, 205};
inline constexpr FrameChars kBlankFrame = {' ', ' ', ' ', ' ', ' ', ' '};

inline constexpr std::uint8_t kShadowed = 8;  // dark grey on black

// Columns `first` to `last` of a frame row that a title covers instead of the line.
struct TitleSpan {
  int row = 1;
  int first = 1;
  int last = 0;
};

struct ExpectedFrame {
  int top = 1;
  int left = 1;
  int bottom = 1;
  int right = 1;
  std::uint8_t attr = 0;
  FrameChars chars{};
  std::vector<TitleSpan> titles = {};
  std::vector<std::pair<int, int>> in_shadow = {};  // (column, row): under a later window's shadow
};

// Every cell of the frame: its character in the frame's attribute, or in the shadow's where a
// later window's shadow falls on it. The cells under a title are left to the title's own check.
inline void ExpectFrame(const CellGrid& grid, const ExpectedFrame& frame) {
  const auto expect = [&](int column, int row, std::uint8_t character) {
    for (const TitleSpan& title : frame.titles) {
      if (row == title.row && column >= title.first && column <= title.last) return;
    }
    const bool shadowed = std::find(frame.in_shadow.begin(), frame.in_shadow.end(),
                                    std::pair{column, row}) != frame.in_shadow.end();
    EXPECT_EQ(grid.At(column, row), (Cell{character, shadowed ? kShadowed : frame.attr}))
        << "row " << row << " column " << column;
  };
  const auto& [top_left, top_right, bottom_left, bottom_right, vertical, horizontal] = frame.chars;
  expect(frame.left, frame.top, top_left);
  expect(frame.right, frame.top, top_right);
  expect(frame.left, frame.bottom, bottom_left);
  expect(frame.right, frame.bottom, bottom_right);
  for (int column = frame.left + 1; column < frame.right; ++column) {
    expect(column, frame.top, horizontal);
    expect(column, frame.bottom, horizontal);
  }
  for (int row = frame.top + 1; row < frame.bottom; ++row) {
    expect(frame.left, row, vertical);
    expect(frame.right, row, vertical);
  }
}

// The cells of a right-hand shadow: columns `column` and `column + 1` of rows `first_row` to
// `last_row`, and row `below_row` from column `below_from` to `below_to`.
struct ShadowCells {
  int column = 1;
  int first_row = 1;
  int last_row = 1;
  int below_row = 1;
  int below_from = 1;
  int below_to = 1;
};

// Exactly those cells are dark grey on black: the ones just beyond the strips are not. The
// characters beneath stay; where `character` is given, that is the one they show.
inline void ExpectShadow(const CellGrid& grid, const ShadowCells& shadow,
                         std::optional<std::uint8_t> character = std::nullopt) {
  const auto expect = [&](int column, int row) {
    EXPECT_EQ(grid.At(column, row).attribute, kShadowed) << "row " << row << " column " << column;
    if (character) {
      EXPECT_EQ(grid.At(column, row).character, *character)
          << "row " << row << " column " << column;
    }
  };
  for (int row = shadow.first_row; row <= shadow.last_row; ++row) {
    expect(shadow.column, row);
    expect(shadow.column + 1, row);
  }
  for (int column = shadow.below_from; column <= shadow.below_to; ++column) {
    expect(column, shadow.below_row);
  }
  EXPECT_NE(grid.At(shadow.column + 2, shadow.first_row).attribute, kShadowed);
  EXPECT_NE(grid.At(shadow.column, shadow.first_row - 1).attribute, kShadowed);
  EXPECT_NE(grid.At(shadow.below_from - 1, shadow.below_row).attribute, kShadowed);
}

}  // namespace velbor::test
