/*
 * Output and input run apart: Flush appends pending_ to flushed_, while ReadByte walks typed_ by
 * next_. A chunk read to its end stays in front until a later read drops it, which leaves room for
 * the pause before the next one. Unread cuts next_ bytes off the joined chunks.
 */
#include "fake_terminal.hpp"

namespace velbor::test {

TerminalCaps FakeTerminal::XtermCaps() {
  TerminalCaps caps;
  caps.type = "fake-xterm";
  caps.known = true;
  caps.move_cursor = "\x1b[%i%p1%d;%p2%dH";
  // Colour 1 gives 31; colour 9 takes the other branch, a literal 9 followed by 9 - 8, so 91.
  caps.foreground = "\x1b[%?%p1%{8}%<%t3%p1%d%e9%p1%{8}%-%d%;m";
  caps.background = "\x1b[%?%p1%{8}%<%t4%p1%d%e10%p1%{8}%-%d%;m";
  caps.reset_attributes = "\x1b[0m";
  caps.clear_all = "\x1b[H\x1b[2J";
  caps.hide_cursor = "\x1b[?25l";
  caps.show_cursor = "\x1b[?25h";
  caps.start_blink = "\x1b[5m";
  caps.start_bold = "\x1b[1m";
  caps.ring_bell = "\a";
  caps.colour_count = 16;
  caps.wraps_at_margin = true;
  caps.delays_wrap = true;
  return caps;
}

void FakeTerminal::Flush() {
  flushed_ += pending_;
  pending_.clear();
  ++flushes_;
}

std::vector<int> FakeTerminal::PrimaryDeviceAttributes(std::chrono::milliseconds /*timeout*/) {
  ++attribute_queries_;
  return attributes_answer_;
}

ReadResult FakeTerminal::ReadByte(std::uint8_t& byte, std::chrono::milliseconds timeout) {
  ++bytes_read_;
  while (!typed_.empty() && next_ >= typed_.front().size()) {
    // A negative timeout waits for ever and skips the pause; paused_ lets the next timed read go
    // on.
    if (typed_.size() > 1 && timeout.count() >= 0 && !paused_) {
      paused_ = true;
      return ReadResult::kNothing;
    }
    typed_.pop_front();
    next_ = 0;
    paused_ = false;
  }
  if (typed_.empty()) return ReadResult::kNothing;
  byte = static_cast<std::uint8_t>(typed_.front()[next_++]);
  return ReadResult::kByte;
}

std::string FakeTerminal::Unread() const {
  std::string unread;
  for (const std::string& chunk : typed_) unread += chunk;
  return typed_.empty() ? unread : unread.substr(next_);
}

}  // namespace velbor::test
