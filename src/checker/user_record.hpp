#pragma once
// One 315-byte record of the board's user file. Four fields are read; every other byte is carried
// through untouched, since the record is always read and written whole.
#include <array>
#include <cstdint>
#include <string_view>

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
    return static_cast<std::int16_t>(bytes_[kSecurityLevelOffset] |
                                     (bytes_[kSecurityLevelOffset + 1] << 8));
  }
  void SetSecurityLevel(std::int16_t level) {
    const auto bits = static_cast<std::uint16_t>(level);
    bytes_[kSecurityLevelOffset] = static_cast<std::uint8_t>(bits & 0xFF);
    bytes_[kSecurityLevelOffset + 1] = static_cast<std::uint8_t>(bits >> 8);
  }
  std::int32_t Uploads() const { return Int32At(kUploadsOffset); }
  std::int32_t Downloads() const { return Int32At(kDownloadsOffset); }

 private:
  std::int32_t Int32At(std::size_t offset) const {
    const std::uint32_t bits = static_cast<std::uint32_t>(bytes_[offset]) |
                               static_cast<std::uint32_t>(bytes_[offset + 1]) << 8 |
                               static_cast<std::uint32_t>(bytes_[offset + 2]) << 16 |
                               static_cast<std::uint32_t>(bytes_[offset + 3]) << 24;
    return static_cast<std::int32_t>(bits);
  }

  std::array<std::uint8_t, kSize> bytes_{};
};

}  // namespace velbor::checker
