// Changes under the record's own region lock, with a holder that is a second open of the file.
#include "checker/user_file.hpp"

#include <gtest/gtest.h>
#include <sys/mount.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "support/board_fixture.hpp"
#include "support/checker_harness.hpp"

namespace velbor::test {
namespace {

constexpr std::uint32_t kRecord = 315;

class LockedRecord : public ::testing::Test {
 protected:
  LockedRecord()
      : board_({{"Quiet", 30, 1, 1}, {"Leech", 30, 1, 99}, {"Other Leech", 30, 1, 50}}),
        holder_(board_.start_dir()),
        harness_(board_.start_dir()) {
    auto opened = holder_.Open(BoardFixture::kUserFile,
                               OpenMode::Of(Access::ReadWrite, Sharing::Compatibility));
    EXPECT_TRUE(opened.ok());
    node_ = std::move(opened.value());
  }
  void Lock(std::uint64_t n) {
    ASSERT_EQ(node_.LockRegion(LockFunction::Lock, n * kRecord, kRecord), DosError::None);
  }
  void Unlock(std::uint64_t n) {
    (void)node_.LockRegion(LockFunction::Unlock, n * kRecord, kRecord);
  }
  void Poke(std::uint64_t offset, std::vector<std::uint8_t> bytes) {
    ASSERT_EQ(node_.Seek(offset), DosError::None);
    auto written = node_.Write(bytes);
    ASSERT_TRUE(written.ok());
  }

  BoardFixture board_;
  DosFileSystem holder_;
  DosFile node_;
  CheckerHarness harness_;
};

TEST_F(LockedRecord, write_waits_for_the_lock_on_that_record) {
  Lock(1);
  harness_.clock.on_sleep = [&](long long slept_ms) {
    if (slept_ms == 200 + 1000) Unlock(1);
  };
  const CheckerRun run = harness_.Run();
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(harness_.clock.sleeps_ms(), (std::vector<long long>{200, 500, 500}));
  EXPECT_EQ(LevelInFile(board_.UserFile(), 1), 9);
  EXPECT_NE(board_.Log().find("Leech Was Downgraded"), std::string::npos);
}

TEST_F(LockedRecord, lock_on_another_record_does_not_hold_up_a_write) {
  Lock(12);  // beyond the file: a node's lock on some other record
  Lock(0);
  const CheckerRun run = harness_.Run();
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(harness_.clock.sleeps_ms(), std::vector<long long>{200});
  EXPECT_EQ(LevelInFile(board_.UserFile(), 1), 9);
  EXPECT_EQ(LevelInFile(board_.UserFile(), 2), 9);
}

TEST_F(LockedRecord, record_held_past_10_seconds_is_left_and_the_pass_goes_on) {
  Lock(1);
  const auto before = board_.UserFile();
  const CheckerRun run = harness_.Run();
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_NE(
      run.transcript.find(" Downloads = 99\n Record In Use - Not Changed \n User... : Other Leech"),
      std::string::npos)
      << run.transcript;
  EXPECT_EQ(harness_.clock.sleeps_ms().size(), 1u + 20u);
  const auto after = board_.UserFile();
  EXPECT_TRUE(std::equal(after.begin(), after.begin() + 2 * kRecord, before.begin()));
  EXPECT_EQ(LevelInFile(after, 2), 9);
  EXPECT_EQ(board_.Log().find("Leech Was"), board_.Log().find("Other Leech Was") + 6);
}

TEST_F(LockedRecord, node_update_made_while_we_wait_is_kept) {
  Lock(1);
  harness_.clock.on_sleep = [&](long long slept_ms) {
    if (slept_ms != 200 + 500) return;
    Poke(kRecord + 200, {0xAB, 0xCD});  // the node updates another field of the record
    Unlock(1);
  };
  const CheckerRun run = harness_.Run();
  EXPECT_EQ(run.exit_code, 0);
  const auto after = board_.UserFile();
  EXPECT_EQ(LevelInFile(after, 1), 9);
  EXPECT_EQ(after[kRecord + 200], 0xAB);
  EXPECT_EQ(after[kRecord + 201], 0xCD);
}

TEST_F(LockedRecord, decision_is_made_again_on_the_fresh_copy) {
  Lock(1);
  harness_.clock.on_sleep = [&](long long slept_ms) {
    if (slept_ms != 200 + 500) return;
    Poke(kRecord + 116, {50, 0, 0, 0});  // 50 uploads now: 99 / 50 is within the limit
    Unlock(1);
  };
  const auto run = harness_.Run();
  EXPECT_EQ(run.exit_code, 0);
  const auto after = board_.UserFile();
  EXPECT_EQ(LevelInFile(after, 1), 30);
  EXPECT_EQ(after[kRecord + 116], 50);
  EXPECT_EQ(board_.Log().find("\r\nLeech Was"), std::string::npos);
}

// A small tmpfs filled to the brim: writing into a hole of a sparse user file needs a page that is
// not there. Needs the right to mount; skipped where it is not given.
class FullDisk : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_.MakeDir("mnt");
    if (mount("velbor-test", dir_.Join("mnt").c_str(), "tmpfs", 0, "size=64k") != 0) {
      GTEST_SKIP() << "cannot mount a tmpfs here (" << std::strerror(errno)
                   << "): full-disk write not tested";
    }
    mounted_ = true;
  }
  void TearDown() override {
    if (mounted_) umount2(dir_.Join("mnt").c_str(), MNT_DETACH);
  }
  // Fills what is left of the file system.
  void Fill() {
    std::FILE* filler = std::fopen(dir_.Join("mnt/filler").c_str(), "wb");
    ASSERT_NE(filler, nullptr);
    const std::vector<char> block(4096, 'f');
    while (std::fwrite(block.data(), 1, block.size(), filler) == block.size() &&
           std::fflush(filler) == 0) {
    }
    std::fclose(filler);
    std::FILE* last = std::fopen(dir_.Join("mnt/filler2").c_str(), "wb");
    while (last != nullptr && std::fputc('f', last) != EOF && std::fflush(last) == 0) {
    }
    if (last != nullptr) std::fclose(last);
  }

  TempDir dir_;
  bool mounted_ = false;
};

TEST_F(FullDisk, failed_and_short_record_writes_stop_before_the_log_line) {
  struct WriteCase {
    std::uint64_t record;  // wholly in the hole (0: nothing stored), or its first byte in a page
                           // that exists (13: a short write of one byte)
    int exit_code;
  };
  for (const WriteCase c : {WriteCase{0, 101}, WriteCase{13, 101}}) {
    std::filesystem::remove_all(dir_.Join("mnt/work"));
    std::filesystem::remove(dir_.Join("mnt/filler"));
    std::filesystem::remove(dir_.Join("mnt/filler2"));
    dir_.MakeDir("mnt/work");
    ConfigRecord config;
    config.work_path = "mnt/work";
    config.data_path = "";
    config.ratio_level = 0;  // an all-zero record has ratio 1: above it, so it is downgraded
    dir_.WriteFile("velbor.cfg", ConfigFileBytes(config));
    // Record `c.record` is all zeros and lies in a hole behind the records in front of it.
    const auto users = MakeUserFile(std::vector<UserSpec>(c.record, UserSpec{"Fine", 5, 1, 1}));
    dir_.WriteFile("mnt/work/SFUSERS.DAT", users);
    std::filesystem::resize_file(dir_.Join("mnt/work/SFUSERS.DAT"), (c.record + 1) * kRecord);
    // The log's last page has room for this run's header, so only the record write meets the
    // full disk.
    dir_.WriteText("mnt/work/velbor.log", std::string(1000, 'x') + "\r\n");
    Fill();
    CheckerHarness harness(dir_.path());

    const CheckerRun run = harness.Run();

    EXPECT_EQ(run.exit_code, c.exit_code) << run.transcript;
    EXPECT_NE(run.transcript.find("Runtime error 101 writing record " + std::to_string(c.record)),
              std::string::npos)
        << run.transcript;
    EXPECT_EQ(dir_.ReadText("mnt/work/velbor.log").find("Downgraded"), std::string::npos);
  }
}

}  // namespace
}  // namespace velbor::test
