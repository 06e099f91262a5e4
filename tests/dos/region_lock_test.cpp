// DOS region locks (function 5Ch) against an emulated board node in a second process.
#include <gtest/gtest.h>

#include <string>

#include "checker/user_record.hpp"
#include "dos/dos_file_system.hpp"
#include "dos_test_helpers.hpp"
#include "support/peer_process.hpp"
#include "support/temp_dir.hpp"

namespace velbor {
namespace {

using test::PeerProcess;

// The board peer locks whole user records.
constexpr std::uint32_t kRecordBytes = checker::UserRecord::kSize;

// The bool parameter goes to PeerProcess, so each test runs once per emulator and must hold for
// both kinds of peer.
class RegionLockTest : public ::testing::TestWithParam<bool> {
 protected:
  RegionLockTest() { dir_.WriteText("SFUSERS.DAT", std::string(20 * kRecordBytes, 'r')); }

  PeerProcess StartPeer() { return PeerProcess(dir_.Join("SFUSERS.DAT"), GetParam()); }
  // EXPECT_TRUE because gtest's ASSERT macros return void and cannot stand in a function with a
  // result. The handle is moved out, so the caller owns it.
  DosFile OpenOurs(Access access) {
    DosResult<DosFile> file =
        dos_.Open("sfusers.dat", OpenMode::Of(access, Sharing::kCompatibility));
    EXPECT_TRUE(file.ok());
    return std::move(file.value());
  }

  // Declared before dos_, whose initialiser reads dir_.path(); both are built before the
  // constructor's body writes the user file.
  test::TempDir dir_;
  DosFileSystem dos_{dir_.path()};
};

struct RegionCase {
  std::uint32_t offset;
  std::uint32_t length;
  DosError expected;
};

TEST_P(RegionLockTest, a_record_the_peer_holds_refuses_our_lock_on_any_byte_of_it) {
  PeerProcess peer = StartPeer();
  ASSERT_EQ(peer.Send("open rw compat"), "ok");
  ASSERT_EQ(peer.Send("lock 3"), "ok");
  DosFile ours = OpenOurs(Access::kReadWrite);
  // With the 315-byte record that the next test's literal offsets presume, record 3 covers bytes
  // 945 to 1259. The third region runs from 630 for 316 bytes and so touches byte 945; the fourth
  // is one byte shorter, ends at 944 and is granted.
  const RegionCase cases[] = {
      {3 * kRecordBytes, kRecordBytes, DosError::kLockViolation},
      {4 * kRecordBytes - 1, 1, DosError::kLockViolation},  // its last byte
      {2 * kRecordBytes, kRecordBytes + 1, DosError::kLockViolation},
      {2 * kRecordBytes, kRecordBytes, DosError::kNone},
      {4 * kRecordBytes, kRecordBytes, DosError::kNone},
  };
  for (const RegionCase& c : cases) {
    EXPECT_EQ(ours.LockRegion(LockFunction::kLock, c.offset, c.length), c.expected)
        << c.offset << "+" << c.length;
    // Expected to succeed after a refused lock too; after a granted one it clears the region
    // before the next case.
    EXPECT_EQ(ours.LockRegion(LockFunction::kUnlock, c.offset, c.length), DosError::kNone);
  }
  ASSERT_EQ(peer.Send("unlock 3"), "ok");
  EXPECT_EQ(ours.LockRegion(LockFunction::kLock, 3 * kRecordBytes, kRecordBytes), DosError::kNone);
}

TEST_P(RegionLockTest, our_lock_holds_the_region_against_the_peer_until_we_unlock) {
  DosFile ours = OpenOurs(Access::kReadWrite);
  ASSERT_EQ(ours.LockRegion(LockFunction::kLock, 12 * kRecordBytes, kRecordBytes), DosError::kNone);
  PeerProcess peer = StartPeer();
  ASSERT_EQ(peer.Send("open rw compat"), "ok");
  EXPECT_EQ(peer.Send("lock 12"), "error locked");
  // Record 12 covers 12 * 315 = 3780 to 4094, so 4094 is its last byte and 4095 the first of
  // record 13. Both literals depend on the record size.
  EXPECT_EQ(peer.Send("lockrange 4094 1"), "error locked");
  EXPECT_EQ(peer.Send("lockrange 4095 10"), "ok");
  ASSERT_EQ(ours.LockRegion(LockFunction::kUnlock, 12 * kRecordBytes, kRecordBytes),
            DosError::kNone);
  EXPECT_EQ(peer.Send("lock 12"), "ok");
}

TEST_P(RegionLockTest, read_only_handles_take_read_locks_that_share) {
  PeerProcess peer = StartPeer();
  ASSERT_EQ(peer.Send("open r compat"), "ok");
  ASSERT_EQ(peer.Send("lock 5"), "ok");
  DosFile reader = OpenOurs(Access::kRead);
  EXPECT_EQ(reader.LockRegion(LockFunction::kLock, 5 * kRecordBytes, kRecordBytes),
            DosError::kNone);
  // A write lock conflicts with read locks, and the peer and reader both still hold theirs here.
  DosFile writer = OpenOurs(Access::kReadWrite);
  EXPECT_EQ(writer.LockRegion(LockFunction::kLock, 5 * kRecordBytes, kRecordBytes),
            DosError::kLockViolation);
}

TEST_P(RegionLockTest, a_closed_handle_gives_its_locks_back) {
  DosFile ours = OpenOurs(Access::kReadWrite);
  ASSERT_EQ(ours.LockRegion(LockFunction::kLock, 0, kRecordBytes), DosError::kNone);
  PeerProcess peer = StartPeer();
  ASSERT_EQ(peer.Send("open rw compat"), "ok");
  EXPECT_EQ(peer.Send("lock 0"), "error locked");
  // No unlock comes first: closing alone must free record 0.
  ASSERT_EQ(ours.Close(), DosError::kNone);
  EXPECT_EQ(peer.Send("lock 0"), "ok");
}

INSTANTIATE_TEST_SUITE_P(Emulators, RegionLockTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "dosbox_x" : "dosemu2"; });

// Classic fcntl locks belong to the process and would let the second handle in, so this pins down
// exclusion per handle.
TEST(RegionLock, two_of_our_handles_exclude_each_other_and_a_zero_length_locks_nothing) {
  test::TempDir dir;
  dir.WriteText("SFUSERS.DAT", std::string(2 * kRecordBytes, 'r'));
  DosFileSystem dos(dir.path());
  DosResult<DosFile> first = dos.Open("SFUSERS.DAT", OpenMode{});
  DosResult<DosFile> second = dos.Open("SFUSERS.DAT", OpenMode{});
  ASSERT_TRUE(first.ok() && second.ok());
  ASSERT_EQ(first.value().LockRegion(LockFunction::kLock, 0, kRecordBytes), DosError::kNone);
  EXPECT_EQ(second.value().LockRegion(LockFunction::kLock, 10, 1), DosError::kLockViolation);
  // To fcntl, length 0 means up to the end of the file however far it grows; passed on unchanged,
  // it would make the lock below fail.
  ASSERT_EQ(first.value().LockRegion(LockFunction::kLock, kRecordBytes, 0), DosError::kNone);
  EXPECT_EQ(second.value().LockRegion(LockFunction::kLock, kRecordBytes, 100000), DosError::kNone);
}

}  // namespace
}  // namespace velbor
