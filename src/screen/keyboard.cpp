#include "screen/keyboard.hpp"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>

#include "codepage/board_code_page.hpp"
#include "screen/cp437.hpp"
#include "signals/break_signals.hpp"

namespace velbor {

namespace {

constexpr std::uint8_t kDel = 0x7f;
constexpr std::chrono::milliseconds kForever{-1};

// The final byte of ESC [ ... or of ESC O: cursor keys, Home, End and F1-F4 (xterm, VT100).
std::optional<Key> FinalByteKey(std::uint8_t final_byte) {
  switch (final_byte) {
    case 'A':
      return ScanKey(scan_code::kUp);
    case 'B':
      return ScanKey(scan_code::kDown);
    case 'C':
      return ScanKey(scan_code::kRight);
    case 'D':
      return ScanKey(scan_code::kLeft);
    case 'H':
      return ScanKey(scan_code::kHome);
    case 'F':
      return ScanKey(scan_code::kEnd);
    case 'P':
    case 'Q':
    case 'R':
    case 'S':
      return FunctionKey(1 + final_byte - 'P');
    default:
      return std::nullopt;
  }
}

// ESC [ n ~ (VT220, xterm, rxvt, the Linux console).
std::optional<Key> TildeKey(int number) {
  switch (number) {
    case 1:
    case 7:
      return ScanKey(scan_code::kHome);
    case 2:
      return ScanKey(scan_code::kInsert);
    case 3:
      return ScanKey(scan_code::kDelete);
    case 4:
    case 8:
      return ScanKey(scan_code::kEnd);
    case 5:
      return ScanKey(scan_code::kPageUp);
    case 6:
      return ScanKey(scan_code::kPageDown);
    case 11:
    case 12:
    case 13:
    case 14:
    case 15:
      return FunctionKey(number - 10);
    case 17:
    case 18:
    case 19:
    case 20:
    case 21:
      return FunctionKey(number - 11);
    case 23:
      return FunctionKey(11);
    case 24:
      return FunctionKey(12);
    default:
      return std::nullopt;
  }
}

bool IsParameterByte(std::uint8_t byte) {
  return byte >= 0x20 && byte <= 0x3f;  // parameters and intermediates of a control sequence
}

// Continuation bytes behind a UTF-8 lead byte; -1 when the byte leads no character.
int Utf8Continuations(std::uint8_t lead) {
  if (lead >= 0xc2 && lead <= 0xdf) return 1;
  if (lead >= 0xe0 && lead <= 0xef) return 2;
  if (lead >= 0xf0 && lead <= 0xf4) return 3;
  return -1;
}

// A UTF-8 character from its lead byte and a reader of the bytes behind it, as the board's code
// page has it (what is typed is the board's text: a path, a name); nullopt for one it lacks.
template <typename NextByte>
std::optional<std::uint8_t> DecodeUtf8(std::uint8_t lead, NextByte next_byte) {
  const int continuations = Utf8Continuations(lead);
  if (continuations < 0) return std::nullopt;
  char32_t code_point = lead & (0x3f >> continuations);
  for (int i = 0; i < continuations; ++i) {
    std::uint8_t byte = 0;
    if (!next_byte(byte) || (byte & 0xc0) != 0x80) return std::nullopt;
    code_point = (code_point << 6) | (byte & 0x3f);
  }
  if (code_point < 0x80) return std::nullopt;  // an overlong form, never a character
  return BoardCodePage().ByteOf(code_point);
}

}  // namespace

TerminalKeys::TerminalKeys(Terminal& terminal, std::function<void()> on_resize)
    : terminal_(terminal), on_resize_(std::move(on_resize)) {
  for (const TerminalKey& key : kTerminalKeys) {
    std::string sequence = terminal.caps().KeyString(key.terminfo_name);
    // Backspace is a single byte, told apart without its string; the rest start with Esc.
    if (sequence.size() > 1 && static_cast<std::uint8_t>(sequence[0]) == kEscapeKey) {
      key_strings_.emplace_back(std::move(sequence), key.key);
    }
  }
}

bool TerminalKeys::NextByte(std::uint8_t& byte, std::chrono::milliseconds timeout) {
  if (!pushed_back_.empty()) {
    byte = pushed_back_.front();
    pushed_back_.pop_front();
    return true;
  }
  for (;;) {
    const ReadResult result = terminal_.ReadByte(byte, timeout);
    if (result != ReadResult::kRedraw) return result == ReadResult::kByte;
    if (on_resize_) on_resize_();
  }
}

std::optional<Key> TerminalKeys::WaitKey() {
  for (;;) {
    std::uint8_t byte = 0;
    if (!NextByte(byte, kForever)) return std::nullopt;
    if (byte == kEscapeKey) {
      if (std::optional<Key> key = AfterEscape()) return key;
      continue;
    }
    if (byte == kDel || byte == kBackspaceKey) return Key{kBackspaceKey, 0};
    if (byte >= 0x80) {
      if (std::optional<Key> key = Utf8Character(byte)) return key;
      continue;
    }
    if (byte == 0) continue;  // Ctrl-Space: no PC key sends it alone
    return Key{byte, 0};
  }
}

bool TerminalKeys::CtrlCTyped() {
  // The terminal's queue first: it takes what has come since, and that may hold the Ctrl-C.
  if (terminal_.ReadAheadHolds(kCtrlCKey)) return true;
  return std::find(pushed_back_.begin(), pushed_back_.end(), kCtrlCKey) != pushed_back_.end();
}

std::optional<Key> TerminalKeys::AfterEscape() {
  std::string sequence(1, static_cast<char>(kEscapeKey));
  std::uint8_t byte = 0;
  while (NextByte(byte, kEscapeTimeout)) {
    sequence += static_cast<char>(byte);
    const Decoded decoded = Decode(sequence);
    if (decoded.shape == Shape::kKey) return decoded.key;
    if (decoded.shape == Shape::kUnknownKey) return std::nullopt;
    if (decoded.shape == Shape::kNoSequence) break;
  }
  // No control string. Terminals send a character typed with Alt (Meta) as Esc and the character;
  // after the Esc key itself, or behind the Alt key, what came are keys of their own.
  if (sequence.size() > 1 && IsPrintableAscii(static_cast<std::uint8_t>(sequence[1]))) {
    pushed_back_.insert(pushed_back_.begin(), sequence.begin() + 2, sequence.end());
    return AltKey(sequence[1]);
  }
  pushed_back_.insert(pushed_back_.begin(), sequence.begin() + 1, sequence.end());
  return Key{kEscapeKey, 0};
}

TerminalKeys::Decoded TerminalKeys::Decode(const std::string& sequence) const {
  // Terminfo's strings first: a terminal may send forms that the rules below do not know.
  bool prefix = false;
  for (const auto& [key_string, key] : key_strings_) {
    if (key_string == sequence) return {Shape::kKey, key};
    if (key_string.starts_with(sequence)) prefix = true;
  }
  if (prefix) return {Shape::kPrefix, {}};
  const auto second = static_cast<std::uint8_t>(sequence[1]);
  const auto last = static_cast<std::uint8_t>(sequence.back());
  if (second == 'O') {  // SS3 and one byte
    if (sequence.size() == 2) return {Shape::kPrefix, {}};
    const std::optional<Key> key = FinalByteKey(last);
    return key ? Decoded{Shape::kKey, *key} : Decoded{Shape::kUnknownKey, {}};
  }
  if (second == '[') {
    if (sequence.size() == 2) return {Shape::kPrefix, {}};
    if (sequence[2] == '[') {  // the Linux console's F1-F5: ESC [ [ A .. ESC [ [ E
      if (sequence.size() == 3) return {Shape::kPrefix, {}};
      if (last >= 'A' && last <= 'E') {
        return {Shape::kKey, FunctionKey(1 + last - 'A')};
      }
      return {Shape::kUnknownKey, {}};
    }
    if (IsParameterByte(last)) return {Shape::kPrefix, {}};
    if (last < 0x40 || last > 0x7e) return {Shape::kNoSequence, {}};
    // A whole control sequence: the first parameter names the key for "~"; other parameters are
    // modifiers (ESC [ 1 ; 5 A), which a PC key here does not tell apart.
    std::optional<Key> key;
    if (last == '~') {
      int number = 0;
      for (std::size_t i = 2; i < sequence.size() && sequence[i] >= '0' && sequence[i] <= '9';
           ++i) {
        number = std::min(number * 10 + (sequence[i] - '0'), 1000);
      }
      key = TildeKey(number);
    } else if (last == 'Z') {  // back tab
      key = ScanKey(scan_code::kShiftTab);
    } else {
      key = FinalByteKey(last);
    }
    return key ? Decoded{Shape::kKey, *key} : Decoded{Shape::kUnknownKey, {}};
  }
  return {Shape::kNoSequence, {}};
}

std::optional<Key> TerminalKeys::Utf8Character(std::uint8_t lead) {
  const std::optional<std::uint8_t> character =
      DecodeUtf8(lead, [this](std::uint8_t& byte) { return NextByte(byte, kEscapeTimeout); });
  if (!character) return std::nullopt;
  return Key{*character, 0};
}

bool StreamKeys::NextByte(std::uint8_t& byte) {
  while (next_ >= buffer_.size()) {
    // Waits beside the break descriptor, so a Ctrl-Break signal ends the wait even when it came
    // just before it.
    std::array<pollfd, 2> waiting{{{fd_, POLLIN, 0}, {BreakWakeFd(), POLLIN, 0}}};
    if (poll(waiting.data(), waiting.size(), -1) < 0) return false;
    if (waiting[1].revents != 0) return false;
    std::array<char, 4096> chunk{};
    const ssize_t n = read(fd_, chunk.data(), chunk.size());
    if (n <= 0) return false;  // the end of the input, or a signal
    buffer_.assign(chunk.data(), static_cast<std::size_t>(n));
    next_ = 0;
  }
  byte = static_cast<std::uint8_t>(buffer_[next_++]);
  return true;
}

std::optional<Key> StreamKeys::WaitKey() {
  for (;;) {
    std::uint8_t byte = 0;
    if (!NextByte(byte)) return std::nullopt;
    const bool after_cr = std::exchange(after_cr_, false);
    switch (byte) {
      case '\n':
        if (after_cr) continue;
        return Key{kEnterKey, 0};
      case '\r':
        after_cr_ = true;
        return Key{kEnterKey, 0};
      case kDel:
        return Key{kBackspaceKey, 0};
      case 0: {
        std::uint8_t code = 0;
        if (!NextByte(code)) return std::nullopt;
        return ScanKey(code);
      }
      default:
        break;
    }
    if (byte < 0x80) return Key{byte, 0};
    // A byte that leads no UTF-8 character is taken as a code page 437 character of its own.
    if (Utf8Continuations(byte) < 0) return Key{byte, 0};
    if (std::optional<std::uint8_t> character =
            DecodeUtf8(byte, [this](std::uint8_t& next) { return NextByte(next); })) {
      return Key{*character, 0};
    }
  }
}

std::uint8_t Keyboard::ReadKey() {
  console_.Present();
  console_.CheckBreak();
  if (pending_scan_code_) return *std::exchange(pending_scan_code_, std::nullopt);
  const std::optional<Key> key = source_.WaitKey();
  if (!key || *key == Key{kCtrlCKey, 0}) break_flag_.Raise();
  console_.CheckBreak();  // halts on a raised flag, also one a signal raised while we waited
  if (key->character == 0) pending_scan_code_ = key->scan_code;
  return key->character;
}

}  // namespace velbor
