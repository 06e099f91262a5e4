#pragma once
// The 80 x 25 text screen: one code page 437 character and one PC attribute per cell, the
// attributes made by ColorAttr, and rectangles of cells.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>

#include "screen/pc_colour.hpp"

namespace velbor {

struct Cell {
  std::uint8_t character = ' ';
  std::uint8_t attribute = ColorAttr(PcColour::kLightGrey, PcColour::kBlack);
  friend bool operator==(const Cell&, const Cell&) = default;
};

// A rectangle of cells in absolute screen positions, 1-based, both edges inclusive; the whole
// screen unless told otherwise.
struct Rect {
  int left = 1;
  int top = 1;
  int right = 80;
  int bottom = 25;
  constexpr int width() const { return right - left + 1; }
  constexpr int height() const { return bottom - top + 1; }
  friend bool operator==(const Rect&, const Rect&) = default;
};

class CellGrid {
 public:
  static constexpr int kColumns = 80;
  static constexpr int kRows = 25;
  static constexpr std::size_t kCells = std::size_t{kColumns} * kRows;

  // Column and row count from 1. A position off the screen reaches a scratch cell, so a bad
  // coordinate can neither crash nor change the screen.
  Cell& At(int column, int row) {
    if (!OnScreen(column, row)) {
      scratch_ = Cell{};
      return scratch_;
    }
    return cells_[Index(column, row)];
  }
  const Cell& At(int column, int row) const {
    return OnScreen(column, row) ? cells_[Index(column, row)] : kBlank;
  }
  static constexpr bool OnScreen(int column, int row) {
    return column >= 1 && column <= kColumns && row >= 1 && row <= kRows;
  }

  // Every cell of the rectangle that lies on the screen becomes `cell`; the part off the screen
  // changes nothing.
  void Fill(const Rect& rect, Cell cell) {
    const int left = std::max(rect.left, 1);
    const int right = std::min(rect.right, kColumns);
    for (int row = std::max(rect.top, 1); row <= std::min(rect.bottom, kRows); ++row) {
      for (int column = left; column <= right; ++column) cells_[Index(column, row)] = cell;
    }
    Touch();
  }

  // Moves on with every change, so a presenter can tell whether there is anything to draw.
  std::uint64_t generation() const { return generation_; }
  void Touch() { ++generation_; }

 private:
  static constexpr std::size_t Index(int column, int row) {
    return static_cast<std::size_t>(row - 1) * kColumns + static_cast<std::size_t>(column - 1);
  }

  static constexpr Cell kBlank{};
  std::array<Cell, kCells> cells_{};
  Cell scratch_{};
  std::uint64_t generation_ = 0;
};
static_assert(Rect{}.width() == CellGrid::kColumns && Rect{}.height() == CellGrid::kRows);

}  // namespace velbor
