// Changes under the record's own region lock, with a holder that is a second open of the file.
#include "checker/user_file.hpp"

#include <gtest/gtest.h>

#include <filesystem>

#include "support/board_fixture.hpp"
#include "support/checker_harness.hpp"
#include "support/test_mounts.hpp"

namespace velbor::test {
namespace {

using checker::ChangeUnderWay;
using checker::UserFile;
using checker::UserRecord;
using checker::WriteOutcome;

constexpr std::uint32_t kRecord = UserRecord::kSize;

class LockedRecord : public ::testing::Test {
 protected:
  LockedRecord()
      : board_({{"Quiet", 30, 1, 1}, {"Leech", 30, 1, 99}, {"Other Leech", 30, 1, 50}}),
        holder_(board_.start_dir()),
        harness_(board_.start_dir()) {
    auto opened = holder_.Open(BoardFixture::kUserFile,
                               OpenMode::Of(Access::kReadWrite, Sharing::kCompatibility));
    EXPECT_TRUE(opened.ok());
    node_ = std::move(opened.value());
  }
  void Lock(std::uint64_t n) {
    ASSERT_EQ(node_.LockRegion(LockFunction::kLock, n * kRecord, kRecord), DosError::kNone);
  }
  void Unlock(std::uint64_t n) {
    (void)node_.LockRegion(LockFunction::kUnlock, n * kRecord, kRecord);
  }
  void Write(std::uint64_t offset, const std::vector<std::uint8_t>& bytes) {
    ASSERT_EQ(node_.Seek(offset), DosError::kNone);
    auto written = node_.Write(bytes);
    ASSERT_TRUE(written.ok());
  }

  BoardFixture board_;
  const std::vector<std::uint8_t> before_ = board_.UserFile();
  DosFileSystem holder_;
  DosFile node_;
  CheckerHarness harness_;
};

struct Poke {
  std::uint64_t offset;
  std::vector<std::uint8_t> bytes;
};

// A node holds record 1 while the pass wants to write it, changes it or not, and lets it go when
// the pass has slept `release_after_ms` in all (the header's 200 ms among them). The pass writes
// what the copy read under its own lock calls for.
struct NodeHoldsTheRecord {
  const char* what;
  long long release_after_ms;
  std::vector<Poke> pokes;  // the node's writes before it lets go
  std::int16_t level;       // record 1's level afterwards
  bool logged;
  std::vector<long long> sleeps;
};

TEST_F(LockedRecord, a_held_record_is_written_once_let_go_on_a_fresh_copy) {
  const NodeHoldsTheRecord cases[] = {
      {"let go unchanged", 200 + 1000, {}, 9, true, {200, 500, 500}},
      {"another field updated: kept",
       200 + 500,
       {{kRecord + 200, {0xAB, 0xCD}}},
       9,
       true,
       {200, 500}},
      // 50 uploads now: 99 / 50 is within the limit.
      {"the decision made again",
       200 + 500,
       {{kRecord + UserRecord::kUploadsOffset, {50, 0, 0, 0}}},
       30,
       false,
       {200, 500}},
  };
  for (const NodeHoldsTheRecord& c : cases) {
    // Each case on the board as it was laid out.
    board_.dir().WriteFile(BoardFixture::kUserFile, before_);
    std::filesystem::remove(board_.dir().Join(BoardFixture::kLog));
    CheckerHarness harness(board_.start_dir());
    Lock(1);
    harness.clock.on_sleep = [&](long long slept_ms) {
      if (slept_ms != c.release_after_ms) return;
      for (const Poke& poke : c.pokes) Write(poke.offset, poke.bytes);
      Unlock(1);
    };
    const CheckerRun run = harness.Run();
    EXPECT_EQ(run.exit_code, 0) << c.what;
    EXPECT_EQ(harness.clock.sleeps_ms(), c.sleeps) << c.what;
    const auto after = board_.UserFile();
    EXPECT_EQ(LevelInFile(after, 1), c.level) << c.what;
    for (const Poke& poke : c.pokes) {
      EXPECT_TRUE(std::equal(poke.bytes.begin(), poke.bytes.end(), after.begin() + poke.offset))
          << c.what;
    }
    EXPECT_EQ(board_.Log().find("\r\nLeech Was Downgraded") != std::string::npos, c.logged)
        << c.what;
  }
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

// The change to record 1 written, and then taken back as when its log line could not be written,
// after a node did what it does meanwhile.
struct TakeBackCase {
  const char* what;
  std::vector<Poke> pokes;  // the node's writes between the change and its taking back
  long long hold_ms;   // how long the node then holds the record: 0 not at all, -1 past the wait
  std::int16_t level;  // record 1's level afterwards
  const char* said;    // the console's lines
  const char* words;   // the same for a report without a screen, behind "record 1 of SFUSERS.Dat: "
  std::size_t sleeps;
};

TEST_F(LockedRecord, a_change_taken_back_puts_the_old_level_back_only_where_ours_still_stands) {
  const char* const kTakenBack = " Not Logged - Change Taken Back \n";
  const char* const kTakenBackWords = "its change is not logged and was taken back";
  const TakeBackCase cases[] = {
      {"left alone", {}, 0, 30, kTakenBack, kTakenBackWords, 0},
      {"another field updated: kept",
       {{kRecord + 200, {0xAB, 0xCD}}},
       0,
       30,
       kTakenBack,
       kTakenBackWords,
       0},
      {"another level set",
       {{kRecord + UserRecord::kSecurityLevelOffset, {77, 0}}},
       0,
       77,
       " Not Logged - Changed Since By \n Another Program: Left As It Is \n",
       "its change is not logged; another program has set its level since, left as it is",
       0},
      {"held a while", {}, 1000, 30, kTakenBack, kTakenBackWords, 2},
      {"held past the wait",
       {},
       -1,
       9,
       " Not Logged - Record In Use, \n Change Not Taken Back \n",
       "its change is not logged and could not be taken back: in use",
       20},
  };
  for (const TakeBackCase& c : cases) {
    board_.dir().WriteFile(BoardFixture::kUserFile, before_);
    CheckerHarness harness(board_.start_dir());
    if (c.hold_ms > 0) {
      harness.clock.on_sleep = [&](long long slept_ms) {
        if (slept_ms == c.hold_ms) Unlock(1);
      };
    }
    const CheckerRun run = harness.Run([&](DosFileSystem& dos, Console& console) {
      EXPECT_EQ(dos.ChangeDir("d:\\sf\\work"), DosError::kNone);
      UserFile users(dos, console, harness.clock);
      users.OpenUserFile();
      UserRecord record;
      users.ReadUserRecord(1, record);
      ChangeUnderWay change(console);
      const WriteOutcome written = users.WriteUserRecord(
          1, record,
          [](UserRecord& fresh) {
            fresh.SetSecurityLevel(9);
            return true;
          },
          change);
      EXPECT_EQ(written, WriteOutcome::kWritten);
      for (const Poke& poke : c.pokes) Write(poke.offset, poke.bytes);
      if (c.hold_ms != 0) Lock(1);
      EXPECT_EQ(users.TakeBackLastWrite(), std::string("record 1 of SFUSERS.Dat: ") + c.words)
          << c.what;
      return 0;
    });
    if (c.hold_ms < 0) Unlock(1);
    EXPECT_EQ(run.exit_code, 0) << c.what;
    EXPECT_EQ(run.transcript, c.said) << c.what;
    EXPECT_EQ(harness.clock.sleeps_ms().size(), c.sleeps) << c.what;
    std::vector<std::uint8_t> expected = before_;
    for (const Poke& poke : c.pokes) {
      std::copy(poke.bytes.begin(), poke.bytes.end(), expected.begin() + poke.offset);
    }
    SetLevelInFile(expected, 1, c.level);
    EXPECT_EQ(board_.UserFile(), expected) << c.what;
  }
}

// A small tmpfs filled to the brim: writing into a hole of a sparse user file needs a page that is
// not there. Needs the right to mount; skipped where it is not given.
TEST(FullDisk, failed_and_short_record_writes_stop_before_the_log_line) {
  struct WriteCase {
    std::uint64_t record;  // wholly in the hole (0: nothing stored), or its first byte in a page
                           // that exists (13: a short write of one byte)
    int exit_code;
  };
  for (const WriteCase c : {WriteCase{0, 101}, WriteCase{13, 101}}) {
    TempDir dir;
    const SmallDisk disk(dir.Join("mnt"), 64);
    if (!disk.unavailable().empty()) {
      GTEST_SKIP() << disk.unavailable() << ": full-disk write not tested";
    }
    dir.MakeDir("mnt/work");
    ConfigRecord config;
    config.work_path = "mnt/work";
    config.data_path = "";
    config.ratio_level = 0;  // an all-zero record has ratio 1: above it, so it is downgraded
    dir.WriteFile("velbor.cfg", ConfigFileBytes(config));
    // Record `c.record` is all zeros and lies in a hole behind the records in front of it.
    const auto users = MakeUserFile(std::vector<UserSpec>(c.record, UserSpec{"Fine", 5, 1, 1}));
    dir.WriteFile("mnt/work/SFUSERS.DAT", users);
    std::filesystem::resize_file(dir.Join("mnt/work/SFUSERS.DAT"), (c.record + 1) * kRecord);
    // The log's last page has room for this run's header, so only the record write meets the
    // full disk.
    dir.WriteText("mnt/work/velbor.log", std::string(1000, 'x') + "\r\n");
    // And the undo file's for the change's line.
    dir.WriteText("mnt/work/VELBOR.UND", "velbor undo: the run before\r\n");
    disk.Fill();
    CheckerHarness harness(dir.path());

    const CheckerRun run = harness.Run();

    EXPECT_EQ(run.exit_code, c.exit_code) << run.transcript;
    EXPECT_NE(run.transcript.find("Runtime error 101 writing record " + std::to_string(c.record)),
              std::string::npos)
        << run.transcript;
    EXPECT_EQ(dir.ReadText("mnt/work/velbor.log").find("Downgraded"), std::string::npos);
  }
}

}  // namespace
}  // namespace velbor::test
