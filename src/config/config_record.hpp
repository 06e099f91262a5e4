#pragma once
// The 53-byte configuration record, the only record of velbor.cfg, shared by both programs.
#include <array>
#include <cstdint>
#include <string>

namespace velbor {

struct ConfigRecord {
  static constexpr std::size_t kSize = 53;
  static constexpr std::size_t kWorkPathCapacity = 15;
  static constexpr std::size_t kDataPathCapacity = 20;

  std::int16_t unaffected_level1 = 5;
  std::int16_t unaffected_level2 = 10;
  std::int16_t unaffected_level3 = 15;
  std::int16_t unaffected_level4 = 20;
  std::int16_t unaffected_level5 = 25;
  std::int16_t ratio_level = 10;
  std::string work_path = "d:\\sf\\work";  // at most 15 characters
  std::int16_t downgrade_level = 9;
  std::int16_t upgrade_level = 20;
  std::string data_path = "d:\\sf";  // at most 20 characters

  friend bool operator==(const ConfigRecord&, const ConfigRecord&) = default;
};

using ConfigBytes = std::array<std::uint8_t, ConfigRecord::kSize>;

// The record as stored: little-endian integers, length-prefixed strings; a text longer than its
// field keeps its first 15 or 20 characters, and the room behind a text is zeros.
ConfigBytes EncodeConfigRecord(const ConfigRecord& record);
// A length byte above its field's capacity is taken as the capacity: the reader never leaves the
// field.
ConfigRecord DecodeConfigRecord(const ConfigBytes& bytes);

// Keeps the first `capacity` characters of a typed path.
std::string CutToCapacity(std::string text, std::size_t capacity);

}  // namespace velbor
