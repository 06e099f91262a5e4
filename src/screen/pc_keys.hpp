#pragma once
// The keys as the PC keyboard gives them to ReadKey, and the one table of the terminal's keys that
// send a control string: terminfo's name for the string and the PC key it stands for.
#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "ascii/ascii_case.hpp"

namespace velbor {

struct Key {
  std::uint8_t character = 0;  // 0: a key without a character
  std::uint8_t scan_code = 0;  // the PC scan code of such a key
  friend bool operator==(const Key&, const Key&) = default;
};

// Esc, also the byte that starts a terminal's key strings and its answers to queries.
inline constexpr std::uint8_t kEscapeKey = 27;
inline constexpr std::uint8_t kEnterKey = 13;
inline constexpr std::uint8_t kBackspaceKey = 8;
inline constexpr std::uint8_t kCtrlCKey = 3;

// PC scan codes of the keys without a character.
namespace scan_code {
inline constexpr std::uint8_t kShiftTab = 15;
inline constexpr std::uint8_t kHome = 71;
inline constexpr std::uint8_t kUp = 72;
inline constexpr std::uint8_t kPageUp = 73;
inline constexpr std::uint8_t kLeft = 75;
inline constexpr std::uint8_t kRight = 77;
inline constexpr std::uint8_t kEnd = 79;
inline constexpr std::uint8_t kDown = 80;
inline constexpr std::uint8_t kPageDown = 81;
inline constexpr std::uint8_t kInsert = 82;
inline constexpr std::uint8_t kDelete = 83;
}  // namespace scan_code

constexpr Key ScanKey(std::uint8_t scan_code) {
  return Key{0, scan_code};
}

// F1-F10 are 59-68; F11 and F12 came later, as 133 and 134.
constexpr Key FunctionKey(int number) {
  return ScanKey(static_cast<std::uint8_t>(number <= 10 ? 58 + number : 122 + number));
}

// A character typed with Alt: the scan code of its key on the PC keyboard, the same for upper and
// lower case; nullopt for a character whose key gives no Alt code.
constexpr std::optional<Key> AltKey(char character) {
  character = AsciiUpper(character);
  struct KeyRow {
    std::string_view keys;
    std::uint8_t first_scan_code;
  };
  constexpr std::array<KeyRow, 4> kRows = {{
      {"QWERTYUIOP", 16},
      {"ASDFGHJKL", 30},
      {"ZXCVBNM", 44},
      {"1234567890-=", 120},
  }};
  for (const KeyRow& row : kRows) {
    if (const std::size_t at = row.keys.find(character); at != std::string_view::npos) {
      return ScanKey(static_cast<std::uint8_t>(row.first_scan_code + at));
    }
  }
  return std::nullopt;
}

struct TerminalKey {
  const char* terminfo_name;
  Key key;
};

inline constexpr std::array<TerminalKey, 24> kTerminalKeys = {{
    {"kf1", FunctionKey(1)},
    {"kf2", FunctionKey(2)},
    {"kf3", FunctionKey(3)},
    {"kf4", FunctionKey(4)},
    {"kf5", FunctionKey(5)},
    {"kf6", FunctionKey(6)},
    {"kf7", FunctionKey(7)},
    {"kf8", FunctionKey(8)},
    {"kf9", FunctionKey(9)},
    {"kf10", FunctionKey(10)},
    {"kf11", FunctionKey(11)},
    {"kf12", FunctionKey(12)},
    {"khome", ScanKey(scan_code::kHome)},
    {"kcuu1", ScanKey(scan_code::kUp)},
    {"kpp", ScanKey(scan_code::kPageUp)},
    {"kcub1", ScanKey(scan_code::kLeft)},
    {"kcuf1", ScanKey(scan_code::kRight)},
    {"kend", ScanKey(scan_code::kEnd)},
    {"kcud1", ScanKey(scan_code::kDown)},
    {"knp", ScanKey(scan_code::kPageDown)},
    {"kich1", ScanKey(scan_code::kInsert)},
    {"kdch1", ScanKey(scan_code::kDelete)},
    {"kcbt", ScanKey(scan_code::kShiftTab)},
    {"kbs", Key{kBackspaceKey, 0}},
}};

}  // namespace velbor
