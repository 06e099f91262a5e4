#pragma once
// The graphics screen's memory: one colour number (0-15) per pixel, rows from the top. Writes
// off the screen are dropped, which is all the clipping the drawing operations need.
#include <cstdint>
#include <span>
#include <vector>

namespace velbor {

class FrameBuffer {
 public:
  FrameBuffer() = default;
  FrameBuffer(int width, int height);  // all colour 0

  int width() const { return width_; }
  int height() const { return height_; }
  bool empty() const { return pixels_.empty(); }
  bool Contains(int x, int y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }

  // Colour 0 off the screen.
  std::uint8_t At(int x, int y) const;
  void Plot(int x, int y, std::uint8_t colour);
  std::span<const std::uint8_t> pixels() const { return pixels_; }

  friend bool operator==(const FrameBuffer&, const FrameBuffer&) = default;

 private:
  int width_ = 0;
  int height_ = 0;
  std::vector<std::uint8_t> pixels_;
};

}  // namespace velbor
