#pragma once
// A GraphicsDisplay for tests: detection finds the display kind set here, and every switch and
// every frame shown is recorded.
#include <string>
#include <vector>

#include "graphics/graphics_display.hpp"

namespace velbor::test {

class RecordingDisplay final : public GraphicsDisplay {
 public:
  explicit RecordingDisplay(DisplayKind kind = DisplayKind::kVga) : kind_(kind) {}

  DisplayKind Detect() override {
    ++detections_;
    return kind_;
  }
  void EnterGraphics() override { events_.push_back("enter"); }
  void Show(const FrameBuffer& frame) override {
    events_.push_back("show");
    shown_.push_back(frame);
  }
  void LeaveGraphics() override { events_.push_back("leave"); }

  DisplayKind kind_;
  int detections_ = 0;
  std::vector<std::string> events_;
  std::vector<FrameBuffer> shown_;
};

}  // namespace velbor::test
