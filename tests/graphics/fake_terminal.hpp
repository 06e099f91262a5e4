#pragma once
// A Terminal for tests: xterm-style control strings, what was written kept in order, a scripted
// answer to the device attributes query and a count of every input byte asked for.
#include <chrono>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "screen/terminal.hpp"

namespace velbor::test {

class FakeTerminal final : public Terminal {
 public:
  FakeTerminal(int columns = 80, int rows = 24) : columns_(columns), rows_(rows) {}

  bool can_address_cursor() const override { return can_address_cursor_; }
  bool has_colours() const override { return has_colours_; }
  int columns() const override { return columns_; }
  int rows() const override { return rows_; }
  bool last_cell_scrolls() const override { return last_cell_scrolls_; }

  std::string MoveCursor(int row, int column) const override;
  // The PC colours as ANSI colours: 30-37/40-47, the bright ones 90-97/100-107.
  std::string Colours(int foreground, int background, bool blink) const override;
  std::string ResetAttributes() const override { return "\x1b[0m"; }
  std::string ClearScreen() const override { return "\x1b[H\x1b[2J"; }
  std::string HideCursor() const override { return "\x1b[?25l"; }
  std::string ShowCursor() const override { return "\x1b[?25h"; }

  void Write(std::string_view bytes) override { pending_ += bytes; }
  void Flush() override;

  std::vector<int> PrimaryDeviceAttributes(std::chrono::milliseconds timeout) override;
  ReadResult ReadByte(std::uint8_t& byte, std::chrono::milliseconds timeout) override;
  void RestoreModes() override {}

  bool can_address_cursor_ = true;
  bool has_colours_ = true;
  bool last_cell_scrolls_ = false;
  std::vector<int> attributes_answer_{62, 1, 22};  // a colour terminal without sixel graphics
  std::deque<std::uint8_t> typed_;                 // keys waiting to be read

  std::string flushed_;  // everything flushed, in order
  std::string pending_;  // written since the last flush
  int flushes_ = 0;
  int attribute_queries_ = 0;
  int bytes_read_ = 0;

 private:
  int columns_;
  int rows_;
};

}  // namespace velbor::test
