#pragma once
// A small frame buffer as text, one character a pixel: '.' for colour 0, else the colour's hex
// digit; tests compare whole pictures.
#include <string>
#include <vector>

#include "graphics/frame_buffer.hpp"

namespace velbor::test {

inline std::vector<std::string> Picture(const FrameBuffer& frame) {
  std::vector<std::string> rows;
  for (int y = 0; y < frame.height(); ++y) {
    std::string row;
    for (int x = 0; x < frame.width(); ++x) {
      const int colour = frame.At(x, y);
      row += colour == 0 ? '.' : "0123456789ABCDEF"[colour];
    }
    rows.push_back(row);
  }
  return rows;
}

}  // namespace velbor::test
