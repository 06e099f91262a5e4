#include "config/config_record.hpp"

#include <algorithm>

namespace velbor {

namespace {
constexpr std::size_t kWorkPathOffset = 12;
constexpr std::size_t kDataPathOffset = 32;

void PutInt16(ConfigBytes& bytes, std::size_t offset, std::int16_t value) {
  const auto bits = static_cast<std::uint16_t>(value);
  bytes[offset] = static_cast<std::uint8_t>(bits & 0xFF);
  bytes[offset + 1] = static_cast<std::uint8_t>(bits >> 8);
}

std::int16_t GetInt16(const ConfigBytes& bytes, std::size_t offset) {
  return static_cast<std::int16_t>(bytes[offset] | (bytes[offset + 1] << 8));
}

void PutString(ConfigBytes& bytes, std::size_t offset, std::size_t capacity,
               const std::string& text) {
  const std::size_t length = std::min(text.size(), capacity);
  bytes[offset] = static_cast<std::uint8_t>(length);
  std::copy_n(text.begin(), length, bytes.begin() + static_cast<std::ptrdiff_t>(offset + 1));
}

std::string GetString(const ConfigBytes& bytes, std::size_t offset, std::size_t capacity) {
  const std::size_t length = std::min<std::size_t>(bytes[offset], capacity);
  const auto first = bytes.begin() + static_cast<std::ptrdiff_t>(offset + 1);
  return std::string(first, first + static_cast<std::ptrdiff_t>(length));
}
}  // namespace

ConfigBytes EncodeConfigRecord(const ConfigRecord& record) {
  ConfigBytes bytes{};
  PutInt16(bytes, 0, record.unaffected_level1);
  PutInt16(bytes, 2, record.unaffected_level2);
  PutInt16(bytes, 4, record.unaffected_level3);
  PutInt16(bytes, 6, record.unaffected_level4);
  PutInt16(bytes, 8, record.unaffected_level5);
  PutInt16(bytes, 10, record.ratio_level);
  PutString(bytes, kWorkPathOffset, ConfigRecord::kWorkPathCapacity, record.work_path);
  PutInt16(bytes, 28, record.downgrade_level);
  PutInt16(bytes, 30, record.upgrade_level);
  PutString(bytes, kDataPathOffset, ConfigRecord::kDataPathCapacity, record.data_path);
  return bytes;
}

ConfigRecord DecodeConfigRecord(const ConfigBytes& bytes) {
  ConfigRecord record;
  record.unaffected_level1 = GetInt16(bytes, 0);
  record.unaffected_level2 = GetInt16(bytes, 2);
  record.unaffected_level3 = GetInt16(bytes, 4);
  record.unaffected_level4 = GetInt16(bytes, 6);
  record.unaffected_level5 = GetInt16(bytes, 8);
  record.ratio_level = GetInt16(bytes, 10);
  record.work_path = GetString(bytes, kWorkPathOffset, ConfigRecord::kWorkPathCapacity);
  record.downgrade_level = GetInt16(bytes, 28);
  record.upgrade_level = GetInt16(bytes, 30);
  record.data_path = GetString(bytes, kDataPathOffset, ConfigRecord::kDataPathCapacity);
  return record;
}

std::string CutToCapacity(std::string text, std::size_t capacity) {
  if (text.size() > capacity) text.resize(capacity);
  return text;
}

}  // namespace velbor
