/*
 * Scales the frame buffer to a grid of half cells and turns that grid into terminal output.
 * BlockCells divides the picture with Span and picks a colour per half with AreaColour;
 * BlockRendition then writes the cells in row order, sending colours just where they change.
 */
#include "graphics/block_rendition.hpp"

#include <algorithm>
#include <array>
#include <optional>

namespace velbor {
namespace {

constexpr std::string_view kUpperHalfBlock = "\xE2\x96\x80";  // U+2580

// The pixels [first, last) that part `part` of `parts` covers along `pixels`, never none.
std::pair<int, int> Span(int part, int parts, int pixels) {
  // A part starts where the one before it ends, so no pixel is skipped: 200 pixels in 48 parts
  // give part 1 the range [4, 8) and part 5 [20, 25). The wide product keeps large sizes from
  // overflowing.
  const int first = static_cast<int>(static_cast<long long>(part) * pixels / parts);
  const int last = static_cast<int>(static_cast<long long>(part + 1) * pixels / parts);
  // With more parts than pixels the range could be empty; 4 pixels in 8 parts give parts 0 and 1
  // the same pixel [0, 1).
  return {first, std::max(last, first + 1)};
}

std::uint8_t AreaColour(const FrameBuffer& frame, std::pair<int, int> xs, std::pair<int, int> ys) {
  std::array<int, 16> counts{};
  int area = 0;
  for (int y = ys.first; y < ys.second; ++y) {
    for (int x = xs.first; x < xs.second; ++x) {
      ++counts[frame.At(x, y) & 15U];
      ++area;
    }
  }
  // The search starts at 1 to leave out black; on a tie the lowest colour number wins.
  const auto commonest = std::max_element(counts.begin() + 1, counts.end());
  const int coloured = area - counts[0];
  // All coloured pixels count together here: of 32 pixels, 4 keep the colour and 3 give black. An
  // area without colour also ends here, since Span makes it at least one pixel.
  if (coloured * 8 < area) return 0;
  return static_cast<std::uint8_t>(commonest - counts.begin());
}

}  // namespace

std::vector<BlockCell> BlockCells(const FrameBuffer& frame, int columns, int rows) {
  std::vector<BlockCell> cells;
  // This also keeps Span from dividing by zero. BlockRendition then has no cells to draw, so its
  // division by columns is not reached.
  if (frame.empty() || columns <= 0 || rows <= 0) return cells;
  cells.reserve(static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows));
  for (int row = 0; row < rows; ++row) {
    const auto top = Span(2 * row, 2 * rows, frame.height());
    const auto bottom = Span(2 * row + 1, 2 * rows, frame.height());
    for (int column = 0; column < columns; ++column) {
      const auto xs = Span(column, columns, frame.width());
      cells.push_back({AreaColour(frame, xs, top), AreaColour(frame, xs, bottom)});
    }
  }
  return cells;
}

std::string BlockRendition(const FrameBuffer& frame, const Terminal& terminal) {
  const TerminalCaps& caps = terminal.caps();
  const int columns = terminal.columns();
  const int rows = terminal.rows();
  const std::vector<BlockCell> cells = BlockCells(frame, columns, rows);
  std::string out;
  std::optional<BlockCell> colours;  // what the terminal draws in now
  // Where writing the bottom-right cell would scroll the picture away, that cell stays unwritten.
  const std::size_t drawn = cells.size() - (caps.last_cell_scrolls() && !cells.empty() ? 1 : 0);
  for (std::size_t index = 0; index < drawn; ++index) {
    const int column = static_cast<int>(index % static_cast<std::size_t>(columns));
    // Each row is positioned explicitly, so the output does not depend on how the terminal wraps
    // at the right margin.
    if (column == 0) out += caps.MoveCursor(static_cast<int>(index) / columns, 0);
    // The empty optional differs from every cell, so the first cell always sends its colours; a
    // run of equal cells sends them once.
    if (colours != cells[index]) {
      colours = cells[index];
      out += caps.Colours(colours->top, colours->bottom, false);
    }
    out += kUpperHalfBlock;
  }
  out += caps.ResetAttributes();
  return out;
}

}  // namespace velbor
