#pragma once
// The board's files as tests lay them out and read them back, in the layouts the programs use:
// user records through checker::UserRecord, velbor.cfg through EncodeConfigRecord, the log's
// header from the line the checker writes. Only the tests that pin those layouts spell them out
// (user_record_test, config_record_test, activity_log_test).
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "checker/user_record.hpp"
#include "config/config_record.hpp"

namespace velbor::test {

struct UserSpec {
  std::string name;
  std::int16_t level = 10;
  std::int32_t uploads = 0;
  std::int32_t downloads = 0;
};

// A full record: the four fields the checker reads, and every other byte a pattern that depends
// on `index`, so a test can see that the checker carries it through.
std::vector<std::uint8_t> MakeUserRecord(const UserSpec& user, std::size_t index);
// The users' patterned records, one after the other.
std::vector<std::uint8_t> MakeUserFile(const std::vector<UserSpec>& users);

// The bytes of record `index` of a user file.
std::vector<std::uint8_t> RecordAt(const std::vector<std::uint8_t>& file, std::size_t index);
// The level of record `index`, read or changed in place.
std::int16_t LevelInFile(const std::vector<std::uint8_t>& file, std::size_t index);
void SetLevelInFile(std::vector<std::uint8_t>& file, std::size_t index, std::int16_t level);

// velbor.cfg holding `config`.
std::vector<std::uint8_t> ConfigFileBytes(const ConfigRecord& config);

// The log's two header lines, with their CR LF, for a run on `date_text`.
std::string HeaderLines(std::string_view date_text);

}  // namespace velbor::test
