#pragma once
// Text input from the keyboard as the console gives it: lines typed with echo at the cursor and
// read on from where the last read stopped, as a program reads characters, numbers and texts from
// its standard input. A read that finds the line used up has a new line typed first.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "screen/console.hpp"
#include "screen/keyboard.hpp"

namespace velbor {

// A number as text input takes it: an optional "+" or "-" and decimal digits, or "$" and
// hexadecimal digits, its value fitting in 32 bits; nullopt for anything else.
std::optional<std::int32_t> ParseNumber(std::string_view text);

class LineInput {
 public:
  static constexpr std::size_t kMaxLineLength = 126;
  struct Position {  // in the text window, from 1
    int x = 1;
    int y = 1;
  };

  LineInput(Console& console, Keyboard& keyboard) : console_(console), keyboard_(keyboard) {}

  // The next character of the line; the line's end reads as 13.
  std::uint8_t ReadChar();
  // Skips blanks and control characters, line ends too (so empty lines wait for more), then takes
  // the run of characters above the blank: its number, or nullopt when it is none (DOS's invalid
  // numeric format). What follows stays to be read.
  std::optional<std::int32_t> ReadNumber();
  // The rest of the line, its end not taken.
  std::string ReadText();
  // Drops the rest of the line and its end.
  void SkipLine();

  // Where the echo of the last typed line ended, before its line end: behind its last character.
  Position echo_end() const { return echo_end_; }

 private:
  bool LineUsedUp() const { return next_ >= line_.size(); }
  // Printable keys are echoed and kept up to kMaxLineLength, Backspace erases the last one, Esc
  // all of them, Enter echoes a line end and ends the line; other keys do nothing.
  void TypeLine();

  Console& console_;
  Keyboard& keyboard_;
  std::string line_;  // the line typed last, its end as 13
  std::size_t next_ = 0;
  Position echo_end_{};
};

}  // namespace velbor
