/*
 * Turns specs into the bytes of user files, and reads or patches single records in such bytes.
 * Both makers go through PatternedRecord, so a record made alone equals the one in a file at the
 * same index. RecordAt and the two level functions find their bytes through Place, which throws
 * before anything outside the vector is touched.
 */
#include "support/board_files.hpp"

#include <stdexcept>

#include "checker/log_header.hpp"

namespace velbor::test {

using checker::UserRecord;

namespace {
// Where `length` bytes of record `index` start, `offset` into it; a test that asks for bytes
// behind the end of the file is stopped rather than read past it.
std::size_t Place(const std::vector<std::uint8_t>& file, std::size_t index, std::size_t offset,
                  std::size_t length) {
  const std::size_t at = index * UserRecord::kSize + offset;
  // A range may end exactly at the file's end: in a file of three records, index 2 passes and
  // index 3 throws, as does every index on an empty file.
  if (at + length > file.size()) {
    throw std::out_of_range("record " + std::to_string(index) + " is not in a user file of " +
                            std::to_string(file.size()) + " bytes");
  }
  return at;
}

// A full record: the four fields, and every other byte a pattern of `index`.
UserRecord PatternedRecord(const UserSpec& user, std::size_t index) {
  UserRecord record;
  auto& bytes = record.bytes();
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    // The mask wraps the sum into a byte: for index 0, byte 36 is 253 and byte 37 is 260 - 256 =
    // 4. Neighbouring records differ by 13 at each place.
    bytes[i] = static_cast<std::uint8_t>((i * 7 + index * 13 + 1) & 0xFF);
  }
  // The fields are set after the fill, which would otherwise overwrite them.
  record.SetUserName(user.name);
  record.SetSecurityLevel(user.level);
  record.SetUploads(user.uploads);
  record.SetDownloads(user.downloads);
  return record;
}
}  // namespace

std::vector<std::uint8_t> MakeUserRecord(const UserSpec& user, std::size_t index) {
  const UserRecord record = PatternedRecord(user, index);
  return std::vector<std::uint8_t>(record.bytes().begin(), record.bytes().end());
}

std::vector<std::uint8_t> MakeUserFile(const std::vector<UserSpec>& users) {
  std::vector<std::uint8_t> file;
  file.reserve(users.size() * UserRecord::kSize);
  for (std::size_t i = 0; i < users.size(); ++i) {
    const UserRecord record = PatternedRecord(users[i], i);
    file.insert(file.end(), record.bytes().begin(), record.bytes().end());
  }
  return file;
}

std::vector<std::uint8_t> RecordAt(const std::vector<std::uint8_t>& file, std::size_t index) {
  const auto first =
      file.begin() + static_cast<std::ptrdiff_t>(Place(file, index, 0, UserRecord::kSize));
  return std::vector<std::uint8_t>(first, first + UserRecord::kSize);
}

std::int16_t LevelInFile(const std::vector<std::uint8_t>& file, std::size_t index) {
  return LittleEndianAt<std::int16_t>(
      file, Place(file, index, UserRecord::kSecurityLevelOffset, sizeof(std::int16_t)));
}

void SetLevelInFile(std::vector<std::uint8_t>& file, std::size_t index, std::int16_t level) {
  // The size of `level` is both the length checked and the width written, so the neighbouring
  // bytes keep their pattern.
  PutLittleEndian(file, Place(file, index, UserRecord::kSecurityLevelOffset, sizeof level), level);
}

std::vector<std::uint8_t> ConfigFileBytes(const ConfigRecord& config) {
  const ConfigBytes bytes = EncodeConfigRecord(config);
  return std::vector<std::uint8_t>(bytes.begin(), bytes.end());
}

std::string HeaderLines(std::string_view date_text) {
  return std::string(checker::kLogHeaderLine) + "\r\n" + std::string(date_text) + "\r\n";
}

}  // namespace velbor::test
