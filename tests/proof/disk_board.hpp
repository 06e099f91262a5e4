#pragma once
// A board for the disk fault tests: velbor.cfg in a temporary start directory whose work path,
// mnt/work, can be put on a file system of its own (a full disk, a read-only mount), and a proof
// board of 200 users in it.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "proof/log_reading.hpp"
#include "proof/proof_board.hpp"
#include "support/temp_dir.hpp"
#include "support/test_mounts.hpp"

namespace velbor::test {

// A board whose work directory is mnt/work, reached by a host path from the start directory.
class DiskBoard : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_.MakeDir("mnt");
    ConfigRecord config;
    config.work_path = "mnt/work";
    config.data_path = "";
    dir_.WriteFile("velbor.cfg", ConfigFileBytes(config));
    std::mt19937_64 random(7);
    proof_ = MakeProofBoard(random, 200, config);
  }
  // mnt/ as a disk of its own for one case, on which the case lays out the work directory.
  SmallDisk WorkDisk() const { return SmallDisk(dir_.Join("mnt"), kWorkDiskKb); }
  void LayOutWork(const std::string* log) {
    dir_.MakeDir("mnt/work");
    dir_.WriteFile("mnt/work/SFUSERS.DAT", proof_.before);
    if (log != nullptr) dir_.WriteText("mnt/work/velbor.log", *log);
  }
  // An undo file of an earlier run, whose last page has room for this run's lines: only the log
  // and the records then meet the full disk.
  void LeaveUndoRoom() { dir_.WriteText("mnt/work/VELBOR.UND", "velbor undo: an earlier run\r\n"); }
  std::string Log() const { return dir_.ReadText("mnt/work/velbor.log"); }
  std::vector<std::uint8_t> Users() const { return dir_.ReadFile("mnt/work/SFUSERS.DAT"); }

  // Records changed on disk are exactly those whose change lines are in the log, but for at most
  // `unlogged` more right behind them.
  void ExpectDiskMatchesLog(const LogReading& log, std::size_t unlogged) {
    const std::vector<std::uint8_t> users = Users();
    ASSERT_EQ(users.size(), proof_.before.size());
    std::size_t logged = log.change_lines.size();
    for (std::size_t j = 0; j < logged && j < proof_.changes.size(); ++j) {
      EXPECT_EQ(log.change_lines[j], proof_.changes[j].line) << j;
    }
    for (std::size_t j = 0; j < proof_.changes.size(); ++j) {
      const ExpectedChange& change = proof_.changes[j];
      const auto record = RecordAt(users, change.index);
      if (j < logged) {
        EXPECT_EQ(record, RecordAt(proof_.after, change.index)) << "change " << j;
      } else if (j >= logged + unlogged) {
        EXPECT_EQ(record, RecordAt(proof_.before, change.index)) << "change " << j << " unlogged";
      }
    }
  }

  static constexpr std::size_t kWorkDiskKb = 128;

  TempDir dir_;
  ProofBoard proof_;
};

}  // namespace velbor::test
