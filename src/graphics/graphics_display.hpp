#pragma once
// What the graphics layer draws for: a display that says what adapter it stands for, switches
// between text and graphics mode and shows the frame buffer.
#include "graphics/frame_buffer.hpp"
#include "graphics/graphics_modes.hpp"

namespace velbor {

class GraphicsDisplay {
 public:
  virtual ~GraphicsDisplay() = default;
  // Asked by InitGraph's detection.
  virtual DisplayKind Detect() = 0;
  // The switch to graphics mode: the screen shows nothing of the text any more.
  virtual void EnterGraphics() = 0;
  // Makes the frame buffer visible as it is now.
  virtual void Show(const FrameBuffer& frame) = 0;
  // Back in text mode with a blank screen.
  virtual void LeaveGraphics() = 0;
};

// Runs without a screen (cron): detection finds the given display, and the drawing stays in the
// frame buffer.
class HeadlessDisplay final : public GraphicsDisplay {
 public:
  explicit HeadlessDisplay(DisplayKind kind = DisplayKind::kVga) : kind_(kind) {}
  DisplayKind Detect() override { return kind_; }
  void EnterGraphics() override {}
  void Show(const FrameBuffer&) override {}
  void LeaveGraphics() override {}

 private:
  DisplayKind kind_;
};

}  // namespace velbor
