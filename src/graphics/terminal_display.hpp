#pragma once
// The graphics display on the controlling terminal: sixel graphics where the terminal answers
// the primary device attributes query with attribute 4, else the block rendition. A terminal
// that cannot address the cursor or show colours is a display that no driver serves.
#include <chrono>

#include "graphics/graphics_display.hpp"
#include "screen/terminal.hpp"

namespace velbor {

class TerminalDisplay final : public GraphicsDisplay {
 public:
  static constexpr std::chrono::milliseconds kAttributesTimeout{500};

  explicit TerminalDisplay(Terminal& terminal) : terminal_(terminal) {}

  DisplayKind Detect() override;
  void EnterGraphics() override;
  void Show(const FrameBuffer& frame) override;
  void LeaveGraphics() override;

 private:
  Terminal& terminal_;
  bool sixel_ = false;  // the terminal answered that it shows sixel graphics
};

}  // namespace velbor
