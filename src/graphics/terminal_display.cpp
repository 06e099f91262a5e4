#include "graphics/terminal_display.hpp"

#include <algorithm>
#include <string>
#include <vector>

#include "graphics/block_rendition.hpp"
#include "graphics/sixel_image.hpp"

namespace velbor {
namespace {

constexpr int kSixelAttribute = 4;

}  // namespace

DisplayKind TerminalDisplay::Detect() {
  if (!terminal_.can_address_cursor() || !terminal_.has_colours()) return DisplayKind::kNone;
  // The first number of the answer is the terminal's class, the rest its attributes.
  const std::vector<int> answer = terminal_.PrimaryDeviceAttributes(kAttributesTimeout);
  sixel_ = answer.size() > 1 &&
           std::find(answer.begin() + 1, answer.end(), kSixelAttribute) != answer.end();
  return DisplayKind::kVga;
}

void TerminalDisplay::EnterGraphics() {
  terminal_.Write(terminal_.HideCursor() + terminal_.ResetAttributes() + terminal_.ClearScreen());
  terminal_.Flush();
}

void TerminalDisplay::Show(const FrameBuffer& frame) {
  std::string image = sixel_ ? SixelImage(frame) : std::string();
  if (image.empty()) {
    terminal_.Write(BlockRendition(frame, terminal_));
  } else {
    terminal_.Write(terminal_.MoveCursor(0, 0) + image);
  }
  terminal_.Flush();
}

void TerminalDisplay::LeaveGraphics() {
  terminal_.Write(terminal_.ResetAttributes() + terminal_.ClearScreen() +
                  terminal_.MoveCursor(0, 0) + terminal_.ShowCursor());
  terminal_.Flush();
}

}  // namespace velbor
