/*
 * Converts the configuration record between its struct and its 53 stored bytes. Encoding and
 * decoding mirror each other field by field over one fixed layout, so an offset changed in one
 * must change in the other, or files already written are misread. Neither touches a file or
 * reports an error.
 */
#include "config/config_record.hpp"

#include "dos/length_prefixed.hpp"
#include "dos/little_endian.hpp"

namespace velbor {

namespace {
// Each path takes a length byte plus its capacity: 12 + 1 + 15 = 28, where downgrade_level starts,
// and 32 + 1 + 20 = 53, the record's end.
constexpr std::size_t kWorkPathOffset = 12;
constexpr std::size_t kDataPathOffset = 32;
}  // namespace

ConfigBytes EncodeConfigRecord(const ConfigRecord& record) {
  // Zeroed first, since PutLengthPrefixed leaves the room behind a short text as it was.
  ConfigBytes bytes{};
  PutLittleEndian(bytes, 0, record.unaffected_level1);
  PutLittleEndian(bytes, 2, record.unaffected_level2);
  PutLittleEndian(bytes, 4, record.unaffected_level3);
  PutLittleEndian(bytes, 6, record.unaffected_level4);
  PutLittleEndian(bytes, 8, record.unaffected_level5);
  PutLittleEndian(bytes, 10, record.ratio_level);
  PutLengthPrefixed(bytes, kWorkPathOffset, ConfigRecord::kWorkPathCapacity, record.work_path);
  PutLittleEndian(bytes, 28, record.downgrade_level);
  PutLittleEndian(bytes, 30, record.upgrade_level);
  PutLengthPrefixed(bytes, kDataPathOffset, ConfigRecord::kDataPathCapacity, record.data_path);
  return bytes;
}

ConfigRecord DecodeConfigRecord(const ConfigBytes& bytes) {
  ConfigRecord record;
  record.unaffected_level1 = LittleEndianAt<std::int16_t>(bytes, 0);
  record.unaffected_level2 = LittleEndianAt<std::int16_t>(bytes, 2);
  record.unaffected_level3 = LittleEndianAt<std::int16_t>(bytes, 4);
  record.unaffected_level4 = LittleEndianAt<std::int16_t>(bytes, 6);
  record.unaffected_level5 = LittleEndianAt<std::int16_t>(bytes, 8);
  record.ratio_level = LittleEndianAt<std::int16_t>(bytes, 10);
  record.work_path =
      std::string(LengthPrefixedAt(bytes, kWorkPathOffset, ConfigRecord::kWorkPathCapacity));
  record.downgrade_level = LittleEndianAt<std::int16_t>(bytes, 28);
  record.upgrade_level = LittleEndianAt<std::int16_t>(bytes, 30);
  record.data_path =
      std::string(LengthPrefixedAt(bytes, kDataPathOffset, ConfigRecord::kDataPathCapacity));
  return record;
}

std::string CutToCapacity(std::string text, std::size_t capacity) {
  // Without the test, resize would pad a shorter text with NULs.
  if (text.size() > capacity) text.resize(capacity);
  return text;
}

}  // namespace velbor
