#pragma once
// A board on disk for one test: a start directory with velbor.cfg and a dosdevices/d: link to a
// board directory whose sf/work holds SFUSERS.DAT (the spelling a board uses) with the given users.
#include <cstdint>
#include <string>
#include <vector>

#include "config/config_record.hpp"
#include "support/temp_dir.hpp"

namespace velbor::test {

struct UserSpec {
  std::string name;
  std::int16_t level = 10;
  std::int32_t uploads = 0;
  std::int32_t downloads = 0;
};

// A full 315-byte record: the four fields the checker reads, and every other byte a pattern that
// depends on `index`, so a test can see that the checker carries it through.
std::vector<std::uint8_t> MakeUserRecord(const UserSpec& user, std::size_t index);
std::vector<std::uint8_t> MakeUserFile(const std::vector<UserSpec>& users);
std::int16_t LevelInFile(const std::vector<std::uint8_t>& file, std::size_t index);

std::vector<std::uint8_t> ConfigFileBytes(const ConfigRecord& config);

class BoardFixture {
 public:
  static constexpr const char* kUserFile = "board/sf/work/SFUSERS.DAT";
  static constexpr const char* kLog = "board/sf/work/velbor.log";

  // config.work_path "d:\sf\work" and data_path "d:\sf" by default reach the board directory.
  explicit BoardFixture(const std::vector<UserSpec>& users, const ConfigRecord& config = {});

  TempDir& dir() { return dir_; }
  std::string start_dir() const { return dir_.path(); }
  std::vector<std::uint8_t> UserFile() const { return dir_.ReadFile(kUserFile); }
  std::string Log() const { return dir_.ReadText(kLog); }
  bool HasLog() const { return dir_.Exists(kLog); }

 private:
  TempDir dir_;
};

}  // namespace velbor::test
