#pragma once
// A Terminal for tests: xterm-style capabilities (a value a test may change: no cursor addressing,
// no colours ...), what was written kept in order, keys typed in chunks with a pause between them,
// a scripted answer to the device attributes query, and counts of what was asked.
#include <chrono>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "screen/terminal.hpp"

namespace velbor::test {

class FakeTerminal final : public Terminal {
 public:
  // The capabilities of a 16-colour xterm, in short fixed strings: the bright colours as
  // 90-97/100-107, the cursor moved with ESC [ row ; column H.
  static TerminalCaps XtermCaps();

  explicit FakeTerminal(int columns = 80, int rows = 24)
      : Terminal(XtermCaps()), columns_(columns), rows_(rows) {}

  using Terminal::caps;
  TerminalCaps& caps() { return caps_; }

  int columns() const override { return columns_; }
  int rows() const override { return rows_; }
  unsigned long redraw_count() const override { return redraws_; }

  void Write(std::string_view bytes) override { pending_ += bytes; }
  void Flush() override;

  std::vector<int> PrimaryDeviceAttributes(std::chrono::milliseconds timeout) override;
  // Between two chunks a read with a timeout finds nothing once (a pause longer than it); a read
  // that waits for ever goes on with the next chunk. After the last chunk: nothing.
  ReadResult ReadByte(std::uint8_t& byte, std::chrono::milliseconds timeout) override;
  // Looks at what has been typed and not read yet, and takes none of it.
  bool ReadAheadHolds(std::uint8_t byte) override {
    return Unread().find(static_cast<char>(byte)) != std::string::npos;
  }
  void RestoreModes() override {}

  // Keys typed at once, after those typed before and a pause.
  void Type(std::string chunk) { typed_.push_back(std::move(chunk)); }
  // What has been typed and not read yet.
  std::string Unread() const;

  std::vector<int> attributes_answer_{62, 1, 22};  // a colour terminal without sixel graphics
  unsigned long redraws_ = 0;

  std::string flushed_;  // everything flushed, in order
  std::string pending_;  // written since the last flush
  int flushes_ = 0;
  int attribute_queries_ = 0;
  int bytes_read_ = 0;  // reads asked for, whatever they found

 private:
  int columns_;
  int rows_;
  std::deque<std::string> typed_;  // the first chunk partly read
  std::size_t next_ = 0;           // in the first chunk
  bool paused_ = false;            // the pause after the first chunk was found
};

}  // namespace velbor::test
