/*
 * Plays a terminal in memory: bytes written wait in pending_ until Flush appends them to flushed_,
 * and input comes from the typed_ queue without waiting.
 */
#include "graphics/fake_terminal.hpp"

#include <array>

namespace velbor::test {
namespace {

// PC colours have blue as 1 and red as 4, ANSI the reverse. PC 12 is bright 4, so as a foreground
// it becomes 90 + 1 = 91.
constexpr std::array<int, 8> kAnsiOfPc{0, 4, 2, 6, 1, 5, 3, 7};

int AnsiColour(int pc_colour, int normal_base, int bright_base) {
  const int base = pc_colour >= 8 ? bright_base : normal_base;
  return base + kAnsiOfPc[static_cast<std::size_t>(pc_colour & 7)];
}

}  // namespace

std::string FakeTerminal::MoveCursor(int row, int column) const {
  return "\x1b[" + std::to_string(row + 1) + ";" + std::to_string(column + 1) + "H";
}

std::string FakeTerminal::Colours(int foreground, int background, bool blink) const {
  // The leading 0 clears earlier attributes, so blink does not linger.
  return "\x1b[0;" + std::string(blink ? "5;" : "") +
         std::to_string(AnsiColour(foreground, 30, 90)) + ";" +
         std::to_string(AnsiColour(background, 40, 100)) + "m";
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

ReadResult FakeTerminal::ReadByte(std::uint8_t& byte, std::chrono::milliseconds /*timeout*/) {
  // Reads that find nothing count too.
  ++bytes_read_;
  if (typed_.empty()) return ReadResult::kNothing;
  byte = typed_.front();
  typed_.pop_front();
  return ReadResult::kByte;
}

}  // namespace velbor::test
