#pragma once
// The cell grid as tests read it: rows as text, a whole screen as a terminal capture shows it, and
// the check that a text stands at a place in an attribute.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "screen/cell_grid.hpp"
#include "screen/cp437.hpp"

namespace velbor::test {

// `count` characters of a row from `column`, one code page 437 byte each.
inline std::string RowText(const CellGrid& grid, int row, int column = 1,
                           int count = CellGrid::kColumns) {
  std::string text;
  for (int at = column; at < column + count; ++at) {
    text += static_cast<char>(grid.At(at, row).character);
  }
  return text;
}

// Rows `first` to `last` as `tmux capture-pane` prints a screen: UTF-8, blanks at the end of a row
// dropped, each row ended by a line feed.
inline std::string ScreenText(const CellGrid& grid, int first = 1, int last = CellGrid::kRows) {
  std::string text;
  for (int row = first; row <= last; ++row) {
    const std::string bytes = RowText(grid, row);
    const std::size_t end = bytes.find_last_not_of(' ');
    for (std::size_t i = 0; end != std::string::npos && i <= end; ++i) {
      AppendCp437AsUtf8(text, static_cast<std::uint8_t>(bytes[i]));
    }
    text += '\n';
  }
  return text;
}

inline void ExpectText(const CellGrid& grid, int row, int column, std::string_view text,
                       std::uint8_t attr) {
  EXPECT_EQ(RowText(grid, row, column, static_cast<int>(text.size())), text)
      << "row " << row << " column " << column;
  for (int i = 0; i < static_cast<int>(text.size()); ++i) {
    EXPECT_EQ(grid.At(column + i, row).attribute, attr)
        << "row " << row << " column " << column + i;
  }
}

}  // namespace velbor::test
