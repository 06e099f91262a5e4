/*
 * Turns key presses into whole edited lines and hands them out piecemeal as characters, numbers or
 * text. The readers share line_ and next_: each first has TypeLine run when next_ has reached the
 * end, then moves next_ over what it took. TypeLine returns only with a line that ends in 13, so
 * there is a byte to read even after a bare Enter. ParseNumber keeps no state and judges the run
 * of characters that ReadNumber cuts out.
 */
#include "screen/line_input.hpp"

#include <vector>

namespace velbor {

namespace {

constexpr std::uint8_t kBlank = ' ';

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::optional<std::int32_t> ParseNumber(std::string_view text) {
  if (!text.empty() && text[0] == '$') {
    text.remove_prefix(1);
    if (text.empty()) return std::nullopt;
    std::uint64_t value = 0;
    for (char c : text) {
      const int digit = HexDigit(c);
      if (digit < 0) return std::nullopt;
      value = value * 16 + static_cast<std::uint64_t>(digit);
      // Checked after each digit, so value stays far below the 64-bit limit however long the text
      // is.
      if (value > 0xFFFFFFFFu) return std::nullopt;
    }
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(value));  // $FFFFFFFF is -1
  }
  bool negative = false;
  if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
    negative = text[0] == '-';
    text.remove_prefix(1);
  }
  if (text.empty()) return std::nullopt;
  std::int64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
    // One more than the largest positive value passes here, because the sign is applied later:
    // -2147483648 is taken, 2147483648 is refused below.
    if (value > 2147483648LL) return std::nullopt;
  }
  if (negative) value = -value;
  if (value > 2147483647LL) return std::nullopt;
  return static_cast<std::int32_t>(value);
}

std::uint8_t LineInput::ReadChar() {
  if (LineUsedUp()) TypeLine();
  return static_cast<std::uint8_t>(line_[next_++]);
}

std::optional<std::int32_t> LineInput::ReadNumber() {
  for (;;) {
    if (LineUsedUp()) TypeLine();
    if (static_cast<std::uint8_t>(line_[next_]) > kBlank) break;
    ++next_;
  }
  // The 13 at the end is not above the blank, so it stops the run too. From "12 34" the first call
  // takes 12 and leaves next_ on the blank.
  const std::size_t start = next_;
  while (next_ < line_.size() && static_cast<std::uint8_t>(line_[next_]) > kBlank) ++next_;
  return ParseNumber(std::string_view(line_).substr(start, next_ - start));
}

std::string LineInput::ReadText() {
  if (LineUsedUp()) TypeLine();
  const std::size_t end = line_.size() - 1;  // the line's end
  std::string text = line_.substr(next_, end - next_);
  // The 13 stays unread, so another ReadText gives an empty string until ReadChar, ReadNumber or
  // SkipLine goes past it.
  next_ = end;
  return text;
}

void LineInput::SkipLine() {
  if (LineUsedUp()) TypeLine();
  next_ = line_.size();
}

void LineInput::TypeLine() {
  std::string typed;
  // Where each echoed character stands, so Backspace can erase it also across a wrap.
  std::vector<Position> echoed;
  const auto erase_last = [&] {
    const Position at = echoed.back();
    echoed.pop_back();
    typed.pop_back();
    if (at.y < 1) return;  // scrolled out of the window
    console_.GotoXY(at.x, at.y);
    console_.Write(" ");
    console_.GotoXY(at.x, at.y);
  };
  for (;;) {
    const std::uint8_t key = keyboard_.ReadKey();
    if (key == 0) {
      keyboard_.ReadKey();  // a key without a character has no place in a line
    } else if (key == kEnterKey) {
      break;
    } else if (key == kBackspaceKey) {
      if (!typed.empty()) erase_last();
    } else if (key == kEscapeKey) {
      while (!typed.empty()) erase_last();
    } else if (key >= kBlank && typed.size() < kMaxLineLength) {
      Position at{console_.WhereX(), console_.WhereY()};
      const Rect& window = console_.text_window();
      // The last cell of the window scrolls it up at once, and what was echoed with it.
      const bool scrolls = at.x == window.width() && at.y == window.height();
      const char glyph = static_cast<char>(key);
      console_.Write(std::string_view(&glyph, 1));
      // In a window 80 wide and 25 high, a character echoed at 80,25 now stands at 80,24, and the
      // earlier ones move up with it.
      if (scrolls) {
        for (Position& p : echoed) --p.y;
        --at.y;
      }
      echoed.push_back(at);
      typed += static_cast<char>(key);
    }
  }
  echo_end_ = {console_.WhereX(), console_.WhereY()};
  console_.Write("\r\n");
  if (console_.WhereY() == echo_end_.y) --echo_end_.y;  // the line end scrolled the window
  line_ = typed + static_cast<char>(kEnterKey);
  next_ = 0;
}

}  // namespace velbor
