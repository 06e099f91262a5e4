#pragma once
// A board on disk for one test: a start directory with velbor.cfg and a dosdevices/d: link to a
// board directory whose sf/work holds SFUSERS.DAT (the spelling a board uses) with the given users.
#include <cstdint>
#include <string>
#include <vector>

#include "config/config_record.hpp"
#include "support/board_files.hpp"
#include "support/temp_dir.hpp"

namespace velbor::test {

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
