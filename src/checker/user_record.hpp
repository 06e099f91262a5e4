#pragma once
// One 315-byte record of the board's user file. Four fields are read; every other byte is carried
// through untouched, since the record is always read and written whole.
#include <array>
#include <cstdint>
#include <string_view>

#include "dos/little_endian.hpp"

namespace velbor::checker {

class UserRecord {
 public:
  static constexpr std::size_t kSize = 315;
  static constexpr std::size_t kSecurityLevelOffset = 114;
  static constexpr std::size_t kUploadsOffset = 116;
  static constexpr std::size_t kDownloadsOffset = 120;

  std::array<std::uint8_t, kSize>& bytes() { return bytes_; }
  const std::array<std::uint8_t, kSize>& bytes() const { return bytes_; }

  // The characters its length byte counts; a length byte of up to 255 stays inside the record.
  std::string_view UserName() const {
    return std::string_view(reinterpret_cast<const char*>(bytes_.data()) + 1, bytes_[0]);
  }
  std::int16_t SecurityLevel() const {
    return LittleEndianAt<std::int16_t>(bytes_, kSecurityLevelOffset);
  }
  void SetSecurityLevel(std::int16_t level) {
    PutLittleEndian(bytes_, kSecurityLevelOffset, level);
  }
  std::int32_t Uploads() const { return LittleEndianAt<std::int32_t>(bytes_, kUploadsOffset); }
  std::int32_t Downloads() const { return LittleEndianAt<std::int32_t>(bytes_, kDownloadsOffset); }

 private:
  std::array<std::uint8_t, kSize> bytes_{};
};

}  // namespace velbor::checker
