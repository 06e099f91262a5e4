#pragma once
// The frame buffer in character cells, for terminals without sixel graphics: each cell is an
// upper half block whose foreground is the upper half's colour and background the lower half's,
// the picture scaled to fill the terminal.
#include <cstdint>
#include <string>
#include <vector>

#include "graphics/frame_buffer.hpp"
#include "screen/terminal.hpp"

namespace velbor {

struct BlockCell {
  std::uint8_t top = 0;
  std::uint8_t bottom = 0;
  friend bool operator==(const BlockCell&, const BlockCell&) = default;
};

// Row by row. A half cell takes the commonest colour other than black among the pixels it
// covers, so thin patterns and lines do not vanish; it is black when they cover under an eighth.
std::vector<BlockCell> BlockCells(const FrameBuffer& frame, int columns, int rows);
// What draws the cells on the terminal from its top-left corner, in its colours.
std::string BlockRendition(const FrameBuffer& frame, const Terminal& terminal);

}  // namespace velbor
