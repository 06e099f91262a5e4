/*
 * Runs DosFile against real host files: reading, writing, positioning, truncating, closing and
 * moving a handle. Most tests get a handle from the fixture, act through it, and then read the
 * file back by its path to see what the host stored. Tests that need special flags or another
 * device open the descriptor themselves and hand it to DosFile, which then owns it. Failures are
 * expected as DOS codes, never as errno values.
 */
#include "dos/dos_file.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "dos_test_helpers.hpp"
#include "support/temp_dir.hpp"

namespace velbor {
namespace {

using test::TempDir;

std::vector<std::uint8_t> Bytes(std::string_view text) {
  return {text.begin(), text.end()};
}

class DosFileTest : public ::testing::Test {
 protected:
  // A handle on the file "f" holding `content`, opened with the given host flags.
  DosFile OpenFile(std::string_view content, int flags = O_RDWR,
                   OpenMode mode = OpenMode::Of(Access::kReadWrite, Sharing::kCompatibility)) {
    // Writes the file anew on each call. The flags decide what the host allows and the mode is
    // what DosFile is told, so a caller who changes one has to pass the other to match.
    dir_.WriteText("f", content);
    const int fd = ::open(dir_.Join("f").c_str(), flags | O_CLOEXEC);
    EXPECT_GE(fd, 0);
    return DosFile(fd, mode);
  }

  // Makes a single Read of up to `count` bytes from the current position and returns just the
  // bytes delivered. A failed read marks the test as failed and gives an empty string.
  std::string ReadAll(DosFile& file, std::size_t count) {
    std::vector<std::uint8_t> buffer(count);
    DosResult<std::size_t> got = file.Read(buffer);
    EXPECT_TRUE(got.ok());
    return std::string(buffer.begin(),
                       buffer.begin() + static_cast<long>(got.ok() ? got.value() : 0));
  }

  TempDir dir_;
};

TEST_F(DosFileTest, read_past_the_end_delivers_only_what_is_there) {
  DosFile file = OpenFile("0123456789");
  // From 6 only four of the eight bytes asked for exist. Reading at the end, or from 50 in a file
  // of 10, succeeds with no bytes; it is not an error.
  ASSERT_EQ(file.Seek(6), DosError::kNone);
  EXPECT_EQ(ReadAll(file, 8), "6789");
  EXPECT_EQ(ReadAll(file, 8), "");
  ASSERT_EQ(file.Seek(50), DosError::kNone);
  EXPECT_EQ(ReadAll(file, 8), "");
}

TEST_F(DosFileTest, write_lands_at_the_position_and_at_the_end_when_positioned_there) {
  DosFile file = OpenFile("0123456789");
  ASSERT_EQ(file.Seek(2), DosError::kNone);
  DosResult<std::size_t> put = file.Write(Bytes("ab"));
  ASSERT_TRUE(put.ok());
  EXPECT_EQ(put.value(), 2U);
  ASSERT_EQ(file.Seek(file.Size().value()), DosError::kNone);
  ASSERT_TRUE(file.Write(Bytes("XY")).ok());
  EXPECT_EQ(dir_.ReadText("f"), "01ab456789XY");
}

TEST_F(DosFileTest, truncate_cuts_and_extends_with_zeros) {
  DosFile file = OpenFile("0123456789");
  ASSERT_EQ(file.Truncate(4), DosError::kNone);
  EXPECT_EQ(dir_.ReadText("f"), "0123");
  // Growing again must not bring back the old "45": the two new bytes are zeros.
  ASSERT_EQ(file.Truncate(6), DosError::kNone);
  EXPECT_EQ(dir_.ReadText("f"), std::string("0123\0\0", 6));
  DosResult<std::uint64_t> size = file.Size();
  ASSERT_TRUE(size.ok());
  EXPECT_EQ(size.value(), 6U);
}

TEST_F(DosFileTest, append_mode_writes_at_the_end_whatever_the_position) {
  dir_.WriteText("f", "line1\r\n");
  // The descriptor has O_APPEND and DosFile is told the same through kAtEnd. Without them, the
  // write after the seek to 0 would replace "line1".
  const int fd = ::open(dir_.Join("f").c_str(), O_RDWR | O_APPEND | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  DosFile file(fd, OpenMode::Of(Access::kReadWrite, Sharing::kCompatibility),
               WritePlacement::kAtEnd);
  ASSERT_EQ(file.Seek(0), DosError::kNone);
  ASSERT_TRUE(file.Write(Bytes("line2\r\n")).ok());
  EXPECT_EQ(dir_.ReadText("f"), "line1\r\nline2\r\n");
}

TEST_F(DosFileTest, read_on_a_write_only_handle_is_access_denied) {
  DosFile file = OpenFile("abc", O_WRONLY, OpenMode::Of(Access::kWrite, Sharing::kCompatibility));
  std::array<std::uint8_t, 3> buffer{};
  EXPECT_EQ(file.Read(buffer).error(), DosError::kAccessDenied);
}

TEST_F(DosFileTest, write_with_no_room_at_all_is_a_disk_write_error) {
  // On Linux each write to this device fails with ENOSPC. Nothing is stored, so the answer is an
  // error and not a count of 0.
  const int fd = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  DosFile file(fd, OpenMode::Of(Access::kWrite, Sharing::kCompatibility));
  EXPECT_EQ(file.Write(Bytes("x")).error(), DosError::kDiskWrite);
}

// A file size limit makes the host store part of a write and refuse the rest, as a disk that
// fills up does.
TEST_F(DosFileTest, write_cut_short_by_the_host_reports_the_bytes_stored) {
  DosFile file = OpenFile("");
  rlimit old_limit{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old_limit), 0);
  // Passing the size limit raises SIGXFSZ, which by default ends the process. Once it is ignored,
  // the write fails with EFBIG instead.
  const auto old_handler = ::signal(SIGXFSZ, SIG_IGN);
  rlimit limit = old_limit;
  // Only the soft limit is lowered, so that it can be raised again without special rights.
  limit.rlim_cur = 100;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limit), 0);

  // Of 150 bytes 100 fit, which counts as a success with a short count. The next write starts at
  // the limit, can store nothing and fails, so a caller has to compare the count to notice a
  // partly stored write.
  const DosResult<std::size_t> first = file.Write(std::vector<std::uint8_t>(150, 'a'));
  const DosResult<std::size_t> second = file.Write(Bytes("b"));

  ::setrlimit(RLIMIT_FSIZE, &old_limit);
  ::signal(SIGXFSZ, old_handler);
  // Checked only after limit and handler are back: a failing ASSERT leaves the function, and later
  // tests in this process would otherwise run under the 100-byte limit.
  ASSERT_TRUE(first.ok());
  EXPECT_EQ(first.value(), 100U);
  EXPECT_EQ(second.error(), DosError::kDiskWrite);
  EXPECT_EQ(dir_.ReadFile("f").size(), 100U);
}

TEST_F(DosFileTest, every_call_on_a_closed_handle_is_file_not_open) {
  DosFile file = OpenFile("abc");
  EXPECT_EQ(file.Close(), DosError::kNone);
  EXPECT_FALSE(file.is_open());
  std::array<std::uint8_t, 2> buffer{};
  // Wraps calls of different return types so that each yields a DosError. The code cannot come
  // from the errno mapping, which turns EBADF into access denied.
  const std::pair<const char*, std::function<DosError()>> calls[] = {
      {"Close", [&] { return file.Close(); }},
      {"Seek", [&] { return file.Seek(0); }},
      {"Read", [&] { return file.Read(buffer).error(); }},
      {"Write", [&] { return file.Write(Bytes("x")).error(); }},
      {"Size", [&] { return file.Size().error(); }},
      {"Truncate", [&] { return file.Truncate(0); }},
      {"Lock", [&] { return file.LockRegion(LockFunction::kLock, 0, 1); }},
      {"Unlock", [&] { return file.LockRegion(LockFunction::kUnlock, 0, 1); }},
  };
  for (const auto& [name, call] : calls) EXPECT_EQ(call(), DosError::kFileNotOpen) << name;
  // A handle that never had a descriptor answers like a closed one.
  DosFile never_opened;
  EXPECT_EQ(never_opened.Close(), DosError::kFileNotOpen);
}

TEST_F(DosFileTest, moving_hands_the_descriptor_over_and_assignment_closes_the_old_one) {
  DosFile first = OpenFile("abc");
  // Noted before the move, because the moved-from handle no longer holds it.
  const int first_fd = first.fd();
  DosFile second(std::move(first));
  EXPECT_FALSE(first.is_open());  // NOLINT(bugprone-use-after-move): the moved-from state
  EXPECT_EQ(second.fd(), first_fd);
  EXPECT_EQ(ReadAll(second, 3), "abc");

  const int other_fd = ::open(dir_.Join("f").c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(other_fd, 0);
  second = DosFile(other_fd, OpenMode::Of(Access::kRead, Sharing::kCompatibility));
  // The new descriptor was opened while the old one was still in use, so it has another number.
  // F_GETFD on the old number therefore fails only if the assignment closed it.
  EXPECT_EQ(::fcntl(first_fd, F_GETFD), -1) << "the replaced descriptor stays open";
  EXPECT_EQ(second.mode().access(), Access::kRead);
}

}  // namespace
}  // namespace velbor
