/*
 * Drives the terminal as a graphics display. Detect settles whether sixel is available and keeps
 * the answer for each later Show, so it has to run first; until then frames are drawn as blocks.
 * Every operation flushes, so its output does not wait in a buffer.
 */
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
  const TerminalCaps& caps = terminal_.caps();
  if (!caps.can_address_cursor() || !caps.has_colours()) return DisplayKind::kNone;
  // The first number of the answer is the terminal's class, the rest its attributes.
  const std::vector<int> answer = terminal_.PrimaryDeviceAttributes(kAttributesTimeout);
  // Skipping the first number keeps a class of 4 from passing as the attribute; the size test
  // covers an empty answer.
  sixel_ = answer.size() > 1 &&
           std::find(answer.begin() + 1, answer.end(), kSixelAttribute) != answer.end();
  return DisplayKind::kVga;
}

void TerminalDisplay::EnterGraphics() {
  const TerminalCaps& caps = terminal_.caps();
  terminal_.Write(caps.HideCursor() + caps.ResetAttributes() + caps.ClearScreen());
  terminal_.Flush();
}

void TerminalDisplay::Show(const FrameBuffer& frame) {
  std::string image = sixel_ ? SixelImage(frame) : std::string();
  // Empty either without sixel support or after a failed encoding, so both fall back to blocks.
  if (image.empty()) {
    terminal_.Write(BlockRendition(frame, terminal_));
  } else {
    terminal_.Write(terminal_.caps().MoveCursor(0, 0) + image);
  }
  terminal_.Flush();
}

void TerminalDisplay::LeaveGraphics() {
  const TerminalCaps& caps = terminal_.caps();
  terminal_.Write(caps.ResetAttributes() + caps.ClearScreen() + caps.MoveCursor(0, 0) +
                  caps.ShowCursor());
  terminal_.Flush();
}

}  // namespace velbor
