#pragma once
// One 315-byte record of the board's user file. Four fields are read; every other byte is carried
// through untouched, since the record is always read and written whole.
#include <array>
#include <cstdint>
#include <string_view>

#include "dos/length_prefixed.hpp"
#include "dos/little_endian.hpp"

namespace velbor::checker {

class UserRecord {
 public:
  static constexpr std::size_t kSize = 315;
  static constexpr std::size_t kUserNameOffset = 0;
  static constexpr std::size_t kSecurityLevelOffset = 114;
  static constexpr std::size_t kUploadsOffset = 116;
  static constexpr std::size_t kDownloadsOffset = 120;

  std::array<std::uint8_t, kSize>& bytes() { return bytes_; }
  const std::array<std::uint8_t, kSize>& bytes() const { return bytes_; }

  // The characters its length byte counts.
  std::string_view UserName() const {
    return LengthPrefixedAt(bytes_, kUserNameOffset, kUserNameCapacity);
  }
  std::int16_t SecurityLevel() const {
    return LittleEndianAt<std::int16_t>(bytes_, kSecurityLevelOffset);
  }
  std::int32_t Uploads() const { return LittleEndianAt<std::int32_t>(bytes_, kUploadsOffset); }
  std::int32_t Downloads() const { return LittleEndianAt<std::int32_t>(bytes_, kDownloadsOffset); }

  // A name's first 255 characters; the room behind them keeps what it held.
  void SetUserName(std::string_view name) {
    PutLengthPrefixed(bytes_, kUserNameOffset, kUserNameCapacity, name);
  }
  void SetSecurityLevel(std::int16_t level) {
    PutLittleEndian(bytes_, kSecurityLevelOffset, level);
  }
  void SetUploads(std::int32_t uploads) { PutLittleEndian(bytes_, kUploadsOffset, uploads); }
  void SetDownloads(std::int32_t downloads) {
    PutLittleEndian(bytes_, kDownloadsOffset, downloads);
  }

 private:
  // All a length byte can count: a name longer than the board's field runs on into the fields
  // behind it, and still stays inside the record.
  static constexpr std::size_t kUserNameCapacity = 255;

  std::array<std::uint8_t, kSize> bytes_{};
};

}  // namespace velbor::checker
