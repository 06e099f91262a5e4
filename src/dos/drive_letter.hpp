#pragma once
// A DOS drive letter, A to Z, made only from an ASCII letter: its index into a table of the 26
// drives is in range by its type, and a table of drives takes no other index.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <utility>

#include "ascii/ascii_case.hpp"

namespace velbor {

class DriveLetter {
 public:
  static constexpr std::size_t kCount = 26;

  // The drive of an ASCII letter in either case; none for any other character.
  static constexpr std::optional<DriveLetter> Of(char c) {
    const char upper = AsciiUpper(c);
    if (upper < 'A' || upper > 'Z') return std::nullopt;
    return DriveLetter(static_cast<std::uint8_t>(upper - 'A'));
  }
  // A to Z, in order.
  static constexpr std::array<DriveLetter, kCount> All() {
    return []<std::size_t... kIndex>(std::index_sequence<kIndex...>) {
      return std::array<DriveLetter, kCount>{DriveLetter(kIndex)...};
    }
    (std::make_index_sequence<kCount>{});
  }

  constexpr char letter() const { return static_cast<char>('A' + index_); }  // upper case
  constexpr std::size_t index() const { return index_; }
  friend constexpr bool operator==(DriveLetter, DriveLetter) = default;

 private:
  explicit constexpr DriveLetter(std::size_t index) : index_(static_cast<std::uint8_t>(index)) {}
  std::uint8_t index_;
};

// One entry for each drive letter.
template <typename Entry>
class DriveTable {
 public:
  Entry& operator[](DriveLetter drive) { return entries_[drive.index()]; }
  const Entry& operator[](DriveLetter drive) const { return entries_[drive.index()]; }

 private:
  std::array<Entry, DriveLetter::kCount> entries_{};
};

}  // namespace velbor
