#include "support/board_fixture.hpp"

#include <algorithm>

namespace velbor::test {

namespace {
void PutLe(std::vector<std::uint8_t>& bytes, std::size_t offset, std::uint32_t value, int width) {
  for (int i = 0; i < width; ++i) bytes[offset + i] = static_cast<std::uint8_t>(value >> (8 * i));
}
}  // namespace

std::vector<std::uint8_t> MakeUserRecord(const UserSpec& user, std::size_t index) {
  std::vector<std::uint8_t> record(315);
  for (std::size_t i = 0; i < record.size(); ++i) {
    record[i] = static_cast<std::uint8_t>((i * 7 + index * 13 + 1) & 0xFF);
  }
  const std::size_t length = std::min<std::size_t>(user.name.size(), 255);
  record[0] = static_cast<std::uint8_t>(length);
  std::copy_n(user.name.begin(), length, record.begin() + 1);
  PutLe(record, 114, static_cast<std::uint16_t>(user.level), 2);
  PutLe(record, 116, static_cast<std::uint32_t>(user.uploads), 4);
  PutLe(record, 120, static_cast<std::uint32_t>(user.downloads), 4);
  return record;
}

std::vector<std::uint8_t> MakeUserFile(const std::vector<UserSpec>& users) {
  std::vector<std::uint8_t> file;
  for (std::size_t i = 0; i < users.size(); ++i) {
    const auto record = MakeUserRecord(users[i], i);
    file.insert(file.end(), record.begin(), record.end());
  }
  return file;
}

std::int16_t LevelInFile(const std::vector<std::uint8_t>& file, std::size_t index) {
  const std::size_t at = index * 315 + 114;
  return static_cast<std::int16_t>(file.at(at) | (file.at(at + 1) << 8));
}

std::vector<std::uint8_t> ConfigFileBytes(const ConfigRecord& config) {
  const ConfigBytes bytes = EncodeConfigRecord(config);
  return std::vector<std::uint8_t>(bytes.begin(), bytes.end());
}

BoardFixture::BoardFixture(const std::vector<UserSpec>& users, const ConfigRecord& config) {
  dir_.MakeDir("board/sf/work");
  dir_.MapDrive('d', "board");
  dir_.WriteFile("velbor.cfg", ConfigFileBytes(config));
  dir_.WriteFile(kUserFile, MakeUserFile(users));
}

}  // namespace velbor::test
