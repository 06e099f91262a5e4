// The built velbor traced through a pass, host call by host call (traced_run): at the entry of
// every read, write and lock call that reaches SFUSERS.DAT the test looks, through an open file
// description of its own, at the locks on the bytes the call names, while velbor waits for the
// call. So whatever the timing, a write of a record must lie inside a write lock another holder
// keeps on that whole record and on no byte beside it, and come from a read made under that
// lock since it was taken; the record's lock must not be given back before its write; and no
// record that the rules leave alone is written at all. A step of lock, re-read, decide, write,
// unlock that moves or a lock that shrinks fails this test on every run, not now and then.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/uio.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "checker/user_record.hpp"
#include "proof/proof_board.hpp"
#include "proof/traced_run.hpp"
#include "support/board_fixture.hpp"
#include "support/temp_dir.hpp"

namespace velbor::test {
namespace {

using namespace std::chrono_literals;

constexpr auto kPatience = 60s;  // only a hung run takes so long
// The record's bytes from its layout, not from the lock map that the locks are taken by.
constexpr std::uint64_t kRecordSize = checker::UserRecord::kSize;

// Changes first, last and side by side, among records the pass leaves alone.
const std::vector<UserSpec> kUsers = {
    {"First Leech", 30, 1, 50},     // downgraded: no byte before its record
    {"Quiet", 30, 5, 5},            // within the ratio
    {"Exempt Leech", 25, 1, 99},    // above it, at an unaffected level
    {"Back In Line", 9, 5, 5},      // upgraded, just before the next change
    {"Still Leeching", 9, 1, 40},   // downgraded again: written back as it was read
    {"At The Limit", 30, 10, 100},  // exactly at the limit
    {"Last Leech", 30, 1, 99},      // downgraded: nothing after its record
};

// SFUSERS.DAT through the test's own open file description: which of a tracee's descriptors
// lead to it, and the locks that other descriptions (velbor's) hold on it.
class UserFileLocks {
 public:
  explicit UserFileLocks(const std::string& path)
      : fd_(::open(path.c_str(), O_RDONLY | O_CLOEXEC)) {
    struct stat info {};
    if (fd_ >= 0 && ::fstat(fd_, &info) == 0) {
      device_ = info.st_dev;
      inode_ = info.st_ino;
    }
  }
  ~UserFileLocks() {
    if (fd_ >= 0) ::close(fd_);
  }
  UserFileLocks(const UserFileLocks&) = delete;
  UserFileLocks& operator=(const UserFileLocks&) = delete;

  bool ok() const { return inode_ != 0; }
  std::uint64_t Records() const {
    struct stat info {};
    return ::fstat(fd_, &info) == 0 ? static_cast<std::uint64_t>(info.st_size) / kRecordSize : 0;
  }
  std::uint64_t Size() const {
    struct stat info {};
    return ::fstat(fd_, &info) == 0 ? static_cast<std::uint64_t>(info.st_size) : 0;
  }

  // Whether descriptor `fd` of thread `tid` is open on the user file.
  bool Reached(pid_t tid, std::uint64_t fd) const {
    if (static_cast<int>(fd) < 0) return false;
    struct stat info {};
    const std::string link = "/proc/" + std::to_string(tid) + "/fd/" + std::to_string(fd);
    return ::stat(link.c_str(), &info) == 0 && info.st_dev == device_ && info.st_ino == inode_;
  }

  // Only a write lock conflicts with a read lock; any lock with a write lock.
  bool WriteLocked(std::uint64_t at) const { return Conflicting(at, F_RDLCK) == F_WRLCK; }
  bool Free(std::uint64_t at) const { return Conflicting(at, F_WRLCK) == F_UNLCK; }
  // Whether every byte of [begin, end) is write-locked; else the first that is not.
  std::optional<std::uint64_t> FirstNotWriteLocked(std::uint64_t begin, std::uint64_t end) const {
    for (std::uint64_t at = begin; at < end; ++at) {
      if (!WriteLocked(at)) return at;
    }
    return std::nullopt;
  }

 private:
  // The kind of lock another description holds on byte `at` that a lock of kind `type` there
  // would meet, F_UNLCK for none.
  short Conflicting(std::uint64_t at, short type) const {
    struct flock probe {};
    probe.l_type = type;
    probe.l_whence = SEEK_SET;
    probe.l_start = static_cast<off_t>(at);
    probe.l_len = 1;
    if (::fcntl(fd_, F_OFD_GETLK, &probe) != 0) return -1;
    return probe.l_type;
  }

  int fd_ = -1;
  dev_t device_ = 0;
  ino_t inode_ = 0;
};

// Where descriptor `fd` of `tid` stands, and whether it appends, from /proc.
struct Position {
  std::uint64_t offset = 0;
  bool appends = false;
};
Position PositionOf(pid_t tid, std::uint64_t fd) {
  std::ifstream info("/proc/" + std::to_string(tid) + "/fdinfo/" + std::to_string(fd));
  Position position;
  std::string name;
  while (info >> name) {
    if (name == "pos:") info >> position.offset;
    if (name == "flags:") {
      unsigned long flags = 0;
      info >> std::oct >> flags >> std::dec;
      position.appends = (flags & O_APPEND) != 0;
    }
  }
  return position;
}

// How a read or write call names its bytes.
enum class Where { kPosition, kOffset, kOffsetOrPosition };  // the last: offset -1, the position
struct Transfer {
  std::uint64_t number;
  const char* name;
  bool writes;
  bool vectored;  // iovecs at args[1], their count at args[2]; else the count at args[2]
  Where where;    // an offset at args[3] (with its high half at args[4] when vectored)
};
const Transfer kTransfers[] = {
    {SYS_read, "read", false, false, Where::kPosition},
    {SYS_pread64, "pread64", false, false, Where::kOffset},
    {SYS_readv, "readv", false, true, Where::kPosition},
    {SYS_preadv, "preadv", false, true, Where::kOffset},
    {SYS_preadv2, "preadv2", false, true, Where::kOffsetOrPosition},
    {SYS_write, "write", true, false, Where::kPosition},
    {SYS_pwrite64, "pwrite64", true, false, Where::kOffset},
    {SYS_writev, "writev", true, true, Where::kPosition},
    {SYS_pwritev, "pwritev", true, true, Where::kOffset},
    {SYS_pwritev2, "pwritev2", true, true, Where::kOffsetOrPosition},
};
// Calls that could change the file's bytes in a way the checks do not follow, and the argument
// that names the file changed.
struct Unfollowed {
  std::uint64_t number;
  const char* name;
  std::size_t fd_arg;
};
const Unfollowed kUnfollowed[] = {
    {SYS_mmap, "mmap", 4},           {SYS_sendfile, "sendfile", 0},
    {SYS_splice, "splice", 2},       {SYS_copy_file_range, "copy_file_range", 2},
    {SYS_ftruncate, "ftruncate", 0}, {SYS_fallocate, "fallocate", 0},
};

// What the calls that reach the user file do to each record, judged at each call's entry.
class RecordLockWatch {
 public:
  struct Record {
    bool fresh = false;            // last read under its lock, not given back since
    bool written_in_hold = false;  // written since its lock was last taken
    int writes = 0;
    int unlocks = 0;
  };

  RecordLockWatch(const UserFileLocks& file, std::set<std::uint64_t> changed)
      : file_(file), changed_(std::move(changed)) {}

  const std::vector<std::string>& faults() const { return faults_; }
  Record& record(std::uint64_t n) { return records_[n]; }

  void At(const HostCall& call) {
    for (const Transfer& transfer : kTransfers) {
      if (call.number == transfer.number && file_.Reached(call.tid, call.args[0])) {
        Transferring(call, transfer);
      }
    }
    if ((call.number == SYS_fcntl) && file_.Reached(call.tid, call.args[0])) Locking(call);
    for (const Unfollowed& unfollowed : kUnfollowed) {
      if (call.number == unfollowed.number &&
          file_.Reached(call.tid, call.args[unfollowed.fd_arg])) {
        Fault(std::string(unfollowed.name) + " on SFUSERS.DAT, whose changes this test cannot see");
      }
    }
  }

 private:
  void Fault(const std::string& what) { faults_.push_back(what); }
  static std::string Named(std::uint64_t n) { return "record " + std::to_string(n) + ": "; }

  void Transferring(const HostCall& call, const Transfer& transfer) {
    std::uint64_t length = call.args[2];
    if (transfer.vectored) {
      length = 0;
      for (std::uint64_t i = 0; i < call.args[2]; ++i) {
        iovec piece{};
        if (!ReadTraceeMemory(call.tid, call.args[1] + i * sizeof piece, &piece, sizeof piece)) {
          return Fault(std::string(transfer.name) + ": its iovecs cannot be read");
        }
        length += piece.iov_len;
      }
    }
    std::uint64_t begin = call.args[3];  // whole, as a 64-bit host passes it
    if (transfer.where == Where::kPosition ||
        (transfer.where == Where::kOffsetOrPosition && begin == ~std::uint64_t{0})) {
      const Position position = PositionOf(call.tid, call.args[0]);
      begin = transfer.writes && position.appends ? file_.Size() : position.offset;
    }
    if (length == 0) return;
    const std::uint64_t end = begin + length;
    for (std::uint64_t n = begin / kRecordSize; n * kRecordSize < end; ++n) {
      const std::uint64_t first = n * kRecordSize;
      if (transfer.writes) {
        Written(n, std::max(begin, first), std::min(end, first + kRecordSize), transfer.name);
      } else {
        records_[n].fresh = !file_.FirstNotWriteLocked(first, first + kRecordSize).has_value();
      }
    }
  }

  void Written(std::uint64_t n, std::uint64_t from, std::uint64_t to, const char* call) {
    Record& record = records_[n];
    const std::uint64_t first = n * kRecordSize;
    const std::uint64_t end = first + kRecordSize;
    const std::string what = Named(n) + call + " of bytes " + std::to_string(from) + " to " +
                             std::to_string(to - 1) + ": ";
    if (!changed_.contains(n)) Fault(what + "a record the rules leave alone is written");
    if (const auto byte = file_.FirstNotWriteLocked(from, to)) {
      Fault(what + "byte " + std::to_string(*byte) + " is not under another holder's write lock");
    }
    if (n > 0 && !file_.Free(first - 1)) Fault(what + "the byte before the record is locked too");
    if (!file_.Free(end)) Fault(what + "the byte after the record is locked too");
    if (!record.fresh) Fault(what + "the copy written was not read under a lock held ever since");
    record.written_in_hold = true;
    ++record.writes;
  }

  void Locking(const HostCall& call) {
    const int command = static_cast<int>(call.args[1]);
    if (command != F_SETLK && command != F_SETLKW && command != F_OFD_SETLK &&
        command != F_OFD_SETLKW) {
      return;
    }
    struct flock region {};
    if (!ReadTraceeMemory(call.tid, call.args[2], &region, sizeof region)) {
      return Fault("fcntl: its struct flock cannot be read");
    }
    std::int64_t begin = region.l_start;
    if (region.l_whence == SEEK_CUR) begin += PositionOf(call.tid, call.args[0]).offset;
    if (region.l_whence == SEEK_END) begin += static_cast<std::int64_t>(file_.Size());
    std::int64_t end = region.l_len == 0 ? INT64_MAX : begin + region.l_len;
    if (region.l_len < 0) std::swap(begin, end);
    // Only the file's records: no record reaches the share marker or the log's turn.
    for (std::uint64_t n = 0; n < file_.Records(); ++n) {
      const auto first = static_cast<std::int64_t>(n * kRecordSize);
      if (first + static_cast<std::int64_t>(kRecordSize) <= begin || first >= end) continue;
      Record& record = records_[n];
      if (region.l_type != F_UNLCK) {
        record.written_in_hold = false;  // a hold begins
        continue;
      }
      if (changed_.contains(n) && !record.written_in_hold) {
        Fault(Named(n) + "its lock is given back before its write");
      }
      record.fresh = false;
      ++record.unlocks;
    }
  }

  const UserFileLocks& file_;
  const std::set<std::uint64_t> changed_;
  std::map<std::uint64_t, Record> records_;
  std::vector<std::string> faults_;
};

TEST(TracedRecordLock, every_write_of_a_changed_record_lies_inside_its_lock_after_a_read_under_it) {
  if constexpr (sizeof(long) < 8) {
    GTEST_SKIP() << "the calls' offsets are read as 64-bit hosts pass them";
  }
  BoardFixture board(kUsers);
  std::set<std::uint64_t> changed;
  std::vector<UserSpec> after = kUsers;
  for (std::size_t i = 0; i < kUsers.size(); ++i) {
    if (const auto outcome = ApplyRules(ConfigRecord{}, kUsers[i])) {
      changed.insert(i);
      after[i].level = outcome->level;
    }
  }
  UserFileLocks file(board.dir().Join(BoardFixture::kUserFile));
  ASSERT_TRUE(file.ok());
  RecordLockWatch watch(file, changed);
  TempDir scratch;
  const std::string transcript = scratch.Join("transcript");
  // LeakSanitizer's check at the exit attaches ptrace to the program's threads, which a traced
  // program cannot allow: the sanitized build's leaks are the other tests' to find.
  const char* asan = std::getenv("ASAN_OPTIONS");
  const std::string asan_options =
      "ASAN_OPTIONS=" + std::string(asan != nullptr ? asan : "") + ":detect_leaks=0";

  const TracedRun run =
      RunTraced({VELBOR_BINARY, "-q"}, board.start_dir(), {asan_options}, transcript, kPatience,
                [&](const HostCall& call) { watch.At(call); });
  if (!run.refused.empty()) GTEST_SKIP() << "ptrace cannot be used here: " << run.refused;
  ASSERT_EQ(run.not_run, "");
  ASSERT_FALSE(run.timed_out) << "velbor still running after " << kPatience.count() << " s";
  const std::string said = scratch.ReadText("transcript");
  EXPECT_TRUE(run.end.exited && run.end.code == 0)
      << "exit " << run.end.code << ", signal " << run.end.signal << ": " << said;
  EXPECT_EQ(said, "");

  std::ostringstream faults;
  for (const std::string& fault : watch.faults()) faults << "\n  " << fault;
  EXPECT_TRUE(watch.faults().empty()) << "at the calls on SFUSERS.DAT:" << faults.str();
  for (const std::uint64_t n : changed) {
    EXPECT_GE(watch.record(n).writes, 1) << "record " << n << ": the rules change it";
    EXPECT_GE(watch.record(n).unlocks, 1) << "record " << n << ": its lock is never given back";
  }
  EXPECT_EQ(board.UserFile(), MakeUserFile(after));
}

}  // namespace
}  // namespace velbor::test
