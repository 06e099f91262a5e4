// A stand-in for a board node under a DOS emulator: holds one board file the way dosemu2 does
// (open-file-description locks) or, with --classic, the way DOSBox-X does (classic fcntl locks),
// driven by one command a line on stdin. Every command is answered with one line, "ok" or
// "error <what>" ("free" or "held" for locktest), flushed at once, so a test can wait for it.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <iostream>
#include <optional>
#include <span>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "checker/user_record.hpp"
#include "dos/little_endian.hpp"
#include "program/options.hpp"
#include "storm.hpp"

namespace velbor::peer {
namespace {

using checker::UserRecord;

const ProgramOption kOptions[] = {
    {'\0', "classic", "lock as DOSBox-X does (classic fcntl locks), not as dosemu2"},
};

const ProgramUsage kUsage{
    .name = "board_peer",
    .options = kOptions,
    .description =
        "Holds FILE, a board file, as a node of the board under a DOS emulator does (as dosemu2\n"
        "by default: open-file-description locks), one command a line on standard input, each\n"
        "answered with one line on standard output: \"ok\" or \"error WHAT\".\n",
    .details =
        "Commands:\n"
        "  open r|w|rw compat|denyall|denywrite|denyread|denynone\n"
        "  lock N | unlock N                  the region of user record N\n"
        "  lockrange OFFSET LENGTH | unlockrange OFFSET LENGTH\n"
        "  locktest OFFSET LENGTH             \"held\" when a lock of another open refuses a\n"
        "                                     write lock there, else \"free\"\n"
        "  setlevel N VALUE                   the security level of user record N\n"
        "  poke OFFSET HEXBYTES\n"
        "  storm SEED FIRST COUNT OFFSET      COUNT locked writes of a counter to random records\n"
        "  tally FIRST COUNT OFFSET RECORDS   COUNT locked increments of the counter at OFFSET,\n"
        "                                     increment i in record i mod RECORDS\n"
        "  sleep MS | close | quit\n",
    .exit_status = "Exit status: 0 at quit or the end of the input, 64 a usage error.\n",
    .manual_page = false,
    .operands = {.names = "FILE", .least = 1, .most = 1},
};

constexpr long long kRecordBytes = UserRecord::kSize;
// Locks may cover bytes past the end of a file, so the marker needs no data there. At 4294967296
// it lies far beyond the records of a board file and does not collide with their locks.
constexpr long long kShareMarkerOffset = 1LL << 32;  // the byte DOSBox-X marks sharing on

enum class PeerAccess { kRead, kWrite, kReadWrite };
enum class PeerSharing { kCompatibility, kDenyAll, kDenyWrite, kDenyRead, kDenyNone };

struct AccessWord {
  std::string_view word;
  PeerAccess access;
  int flags;
};
constexpr AccessWord kAccessWords[] = {
    {"r", PeerAccess::kRead, O_RDONLY},
    {"w", PeerAccess::kWrite, O_WRONLY},
    {"rw", PeerAccess::kReadWrite, O_RDWR},
};

struct SharingWord {
  std::string_view word;
  PeerSharing sharing;
};
constexpr SharingWord kSharingWords[] = {
    {"compat", PeerSharing::kCompatibility}, {"denyall", PeerSharing::kDenyAll},
    {"denywrite", PeerSharing::kDenyWrite},  {"denyread", PeerSharing::kDenyRead},
    {"denynone", PeerSharing::kDenyNone},
};

// Matches the whole word, case included. The result points into the constant table and stays
// valid; an unknown word gives nullptr, which callers test before use.
template <typename Entry, std::size_t kCount>
const Entry* Find(const Entry (&table)[kCount], std::string_view word) {
  for (const Entry& entry : table) {
    if (entry.word == word) return &entry;
  }
  return nullptr;
}

// The whole text must be a number: "12x" stops before the end and is refused, as are an empty
// text, a leading plus sign and a value too large for long long. Negative numbers pass, so callers
// check the range.
std::optional<long long> ParseNumber(const std::string& text) {
  long long value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// Takes two digits a byte, so "abcd" gives AB CD. The end check refuses a pair that is only half a
// number, such as "0x", where parsing stops after the zero.
std::optional<std::vector<std::uint8_t>> ParseHex(const std::string& text) {
  if (text.empty() || text.size() % 2 != 0) return std::nullopt;
  std::vector<std::uint8_t> bytes;
  for (std::size_t i = 0; i < text.size(); i += 2) {
    unsigned value = 0;
    const auto [end, error] = std::from_chars(text.data() + i, text.data() + i + 2, value, 16);
    if (error != std::errc() || end != text.data() + i + 2) return std::nullopt;
    bytes.push_back(static_cast<std::uint8_t>(value));
  }
  return bytes;
}

// Reads errno, so it has to be called before another system call can change it.
std::string HostError(const char* what) {
  return std::string("error ") + what + ": " + std::strerror(errno);
}

class BoardPeer {
 public:
  BoardPeer(std::string file, bool classic) : file_(std::move(file)), classic_(classic) {}
  BoardPeer(const BoardPeer&) = delete;
  BoardPeer& operator=(const BoardPeer&) = delete;
  ~BoardPeer() {
    if (fd_ >= 0) ::close(fd_);
  }

  bool quit() const { return quit_; }

  std::string Run(const std::string& line) {
    std::istringstream words(line);
    std::string command;
    words >> command;
    std::vector<std::string> args;
    for (std::string arg; words >> arg;) args.push_back(arg);

    if (command == "quit" && args.empty()) {
      quit_ = true;
      return "ok";
    }
    if (command == "open" && args.size() == 2) return Open(args[0], args[1]);
    if (command == "close" && args.empty()) return Close();
    if (command == "sleep" && args.size() == 1) return Sleep(args[0]);
    if ((command == "lock" || command == "unlock") && args.size() == 1) {
      const std::optional<long long> record = ParseNumber(args[0]);
      if (!record || *record < 0) return "error bad record number";
      return Lock(command == "lock", *record * kRecordBytes, kRecordBytes);
    }
    if ((command == "lockrange" || command == "unlockrange") && args.size() == 2) {
      const std::optional<long long> offset = ParseNumber(args[0]);
      const std::optional<long long> length = ParseNumber(args[1]);
      if (!offset || !length || *offset < 0 || *length <= 0) return "error bad range";
      return Lock(command == "lockrange", *offset, *length);
    }
    if (command == "locktest" && args.size() == 2) {
      const std::optional<long long> offset = ParseNumber(args[0]);
      const std::optional<long long> length = ParseNumber(args[1]);
      if (!offset || !length || *offset < 0 || *length <= 0) return "error bad range";
      return LockTest(*offset, *length);
    }
    if (command == "setlevel" && args.size() == 2) return SetLevel(args[0], args[1]);
    if (command == "poke" && args.size() == 2) {
      const std::optional<long long> offset = ParseNumber(args[0]);
      const std::optional<std::vector<std::uint8_t>> bytes = ParseHex(args[1]);
      if (!offset || *offset < 0 || !bytes) return "error bad poke";
      return WriteAt(*offset, *bytes);
    }
    if (command == "storm" && args.size() == 4) {
      std::optional<long long> numbers[4];
      for (std::size_t i = 0; i < 4; ++i) numbers[i] = ParseNumber(args[i]);
      for (const auto& number : numbers) {
        if (!number || *number < 0) return "error bad storm";
      }
      if (*numbers[3] + 4 > kRecordBytes) return "error bad storm";
      return Storm(static_cast<std::uint64_t>(*numbers[0]), static_cast<std::uint64_t>(*numbers[1]),
                   static_cast<std::uint64_t>(*numbers[2]), *numbers[3]);
    }
    if (command == "tally" && args.size() == 4) {
      std::optional<long long> numbers[4];
      for (std::size_t i = 0; i < 4; ++i) numbers[i] = ParseNumber(args[i]);
      for (const auto& number : numbers) {
        if (!number || *number < 0) return "error bad tally";
      }
      if (*numbers[2] + 4 > kRecordBytes || *numbers[3] == 0) return "error bad tally";
      return Tally(static_cast<std::uint64_t>(*numbers[0]), static_cast<std::uint64_t>(*numbers[1]),
                   *numbers[2], static_cast<std::uint64_t>(*numbers[3]));
    }
    return "error unknown command: " + line;
  }

 private:
  // Open-file-description locks belong to the open file, classic ones to the process. The query in
  // GetLockCommand must be of the same family as the lock set here.
  int SetLockCommand() const { return classic_ ? F_SETLK : F_OFD_SETLK; }
  int GetLockCommand() const { return classic_ ? F_GETLK : F_OFD_GETLK; }

  // Does not wait: a conflicting lock makes it return false at once with EAGAIN or EACCES in
  // errno. F_UNLCK as the type releases the region by the same path.
  bool SetLock(short type, long long offset, long long length) const {
    // The braces zero the remaining fields; the open-file-description commands demand that l_pid
    // is 0.
    struct flock region {};
    region.l_type = type;
    region.l_whence = SEEK_SET;
    region.l_start = offset;
    region.l_len = length;
    return ::fcntl(fd_, SetLockCommand(), &region) == 0;
  }

  // The descriptor stays open only when the answer is "ok". Each refusal after the open closes it
  // again, so a test can send another open without a close.
  std::string Open(const std::string& access_word, const std::string& sharing_word) {
    if (fd_ >= 0) return "error already open";
    const AccessWord* access = Find(kAccessWords, access_word);
    if (access == nullptr) return "error bad access";
    const SharingWord* sharing = Find(kSharingWords, sharing_word);
    if (sharing == nullptr) return "error bad sharing";

    const int fd = ::open(file_.c_str(), access->flags | O_CLOEXEC);
    if (fd < 0) return HostError("open");
    fd_ = fd;
    // Set before CheckMarker, which decides by this access.
    access_ = access->access;
    if (const std::string refusal = CheckMarker(); !refusal.empty()) {
      CloseFd();
      return refusal;
    }
    const short marker = MarkerType(access->access, sharing->sharing);
    if (marker != F_UNLCK && !SetLock(marker, kShareMarkerOffset, 1)) {
      // The answer is made before CloseFd, since close may overwrite errno.
      const std::string error =
          errno == EAGAIN || errno == EACCES ? "error denied" : HostError("share marker");
      CloseFd();
      return error;
    }
    return "ok";
  }

  // The sharing an emulator enforces: a read lock on the marker admits read-only opens alone, a
  // write lock write-only opens alone.
  std::string CheckMarker() const {
    struct flock marker {};
    // A write lock conflicts with read and write locks alike, so asking about one reveals either
    // kind. The call replaces l_type with the type of the lock found, or with F_UNLCK when there
    // is none. Nothing is locked by asking.
    marker.l_type = F_WRLCK;
    marker.l_whence = SEEK_SET;
    marker.l_start = kShareMarkerOffset;
    marker.l_len = 1;
    if (::fcntl(fd_, GetLockCommand(), &marker) != 0) return HostError("share test");
    if (marker.l_type == F_RDLCK && access_ != PeerAccess::kRead) return "error denied";
    if (marker.l_type == F_WRLCK && access_ != PeerAccess::kWrite) return "error denied";
    return "";
  }

  // A read lock needs a descriptor open for reading and a write lock one open for writing, which
  // limits what can be marked. A write-only open with denywrite therefore places no marker, and a
  // read-only open with denyall can place only a read lock, which still admits other read-only
  // opens.
  static short MarkerType(PeerAccess access, PeerSharing sharing) {
    switch (sharing) {
      case PeerSharing::kDenyWrite:
        return access == PeerAccess::kWrite ? F_UNLCK : F_RDLCK;
      case PeerSharing::kDenyRead:
        return access == PeerAccess::kRead ? F_UNLCK : F_WRLCK;
      case PeerSharing::kDenyAll:
        return access == PeerAccess::kRead ? F_RDLCK : F_WRLCK;
      default:
        return F_UNLCK;
    }
  }

  std::string Lock(bool lock, long long offset, long long length) const {
    if (fd_ < 0) return "error not open";
    short type = F_UNLCK;
    // A read-only descriptor cannot take a write lock, so it takes a shared one; two read-only
    // peers can then hold the same region.
    if (lock) type = access_ == PeerAccess::kRead ? F_RDLCK : F_WRLCK;
    if (!SetLock(type, offset, length)) {
      return errno == EAGAIN || errno == EACCES ? "error locked" : HostError("lock");
    }
    return "ok";
  }

  // What another open's locks leave of the range to a write lock of ours.
  std::string LockTest(long long offset, long long length) const {
    if (fd_ < 0) return "error not open";
    struct flock region {};
    region.l_type = F_WRLCK;
    region.l_whence = SEEK_SET;
    region.l_start = offset;
    region.l_len = length;
    if (::fcntl(fd_, GetLockCommand(), &region) != 0) return HostError("lock test");
    return region.l_type == F_UNLCK ? "free" : "held";
  }

  // Takes no lock itself: a test that wants the write protected sends lock and unlock around it.
  // The range is that of a signed 16-bit number, so the cast below loses nothing.
  std::string SetLevel(const std::string& record_word, const std::string& value_word) const {
    const std::optional<long long> record = ParseNumber(record_word);
    const std::optional<long long> value = ParseNumber(value_word);
    if (!record || *record < 0 || !value || *value < -32768 || *value > 32767) {
      return "error bad level";
    }
    std::vector<std::uint8_t> bytes(sizeof(std::int16_t));
    // Low byte first: level 300 is stored as 2C 01.
    PutLittleEndian(bytes, 0, static_cast<std::int16_t>(*value));
    return WriteAt(*record * kRecordBytes + UserRecord::kSecurityLevelOffset, bytes);
  }

  // Writes at an absolute offset without moving the file position. An offset past the end makes
  // the file grow.
  std::string WriteAt(long long offset, const std::vector<std::uint8_t>& bytes) const {
    if (fd_ < 0) return "error not open";
    const ssize_t put = ::pwrite(fd_, bytes.data(), bytes.size(), offset);
    if (put < 0) return HostError("write");
    if (static_cast<std::size_t>(put) != bytes.size()) return "error short write";
    return "ok";
  }

  // Record `n` as a node changes it: locked (tried again while another holds it), read whole,
  // `change`d, written back whole, unlocked.
  template <typename Change>
  std::string RewriteRecord(std::uint64_t n, const Change& change) const {
    constexpr long kMaxTries = 10'000'000;  // a record held for this long is not a node's write
    const auto at = static_cast<long long>(n) * kRecordBytes;
    long tries = 0;
    while (!SetLock(F_WRLCK, at, kRecordBytes)) {
      if (errno != EAGAIN && errno != EACCES) return HostError("lock");
      if (++tries == kMaxTries) return "error locked";
    }
    std::uint8_t bytes[kRecordBytes];
    const bool read = ::pread(fd_, bytes, sizeof bytes, at) == kRecordBytes;
    if (read) change(std::span<std::uint8_t>(bytes));
    const bool written = read && ::pwrite(fd_, bytes, sizeof bytes, at) == kRecordBytes;
    SetLock(F_UNLCK, at, kRecordBytes);
    return written ? "" : HostError("record write");
  }

  // The whole records of the file for `command`'s rewrites; 0 (and an answer to give) when there
  // are none.
  std::uint64_t Records(std::string& answer, const char* command) const {
    answer.clear();
    if (fd_ < 0) answer = "error not open";
    if (answer.empty() && access_ != PeerAccess::kReadWrite) {
      answer = std::string("error ") + command + " needs rw";
    }
    struct stat info {};
    if (answer.empty() && ::fstat(fd_, &info) != 0) answer = HostError("stat");
    if (!answer.empty()) return 0;
    const auto records = static_cast<std::uint64_t>(info.st_size / kRecordBytes);
    if (records == 0) answer = "error no records";
    return records;
  }

  std::string Storm(std::uint64_t seed, std::uint64_t first, std::uint64_t count,
                    long long offset) const {
    std::string answer;
    const std::uint64_t records = Records(answer, "storm");
    for (std::uint64_t i = first; answer.empty() && i < first + count; ++i) {
      const std::uint32_t value = StormValue(i);
      answer = RewriteRecord(StormRecord(seed, i, records), [&](std::span<std::uint8_t> record) {
        PutLittleEndian(record, static_cast<std::size_t>(offset), value);
      });
    }
    return answer.empty() ? "ok" : answer;
  }

  std::string Tally(std::uint64_t first, std::uint64_t count, long long offset,
                    std::uint64_t records) const {
    std::string answer;
    if (Records(answer, "tally") < records && answer.empty()) answer = "error too few records";
    for (std::uint64_t i = first; answer.empty() && i < first + count; ++i) {
      answer = RewriteRecord(i % records, [&](std::span<std::uint8_t> record) {
        const auto at = static_cast<std::size_t>(offset);
        PutLittleEndian(record, at, LittleEndianAt<std::uint32_t>(record, at) + 1);
      });
    }
    return answer.empty() ? "ok" : answer;
  }

  // Blocks the whole peer: locks stay held during the delay, and the answer comes only when it is
  // over.
  std::string Sleep(const std::string& ms_word) const {
    const std::optional<long long> delay_ms = ParseNumber(ms_word);
    if (!delay_ms || *delay_ms < 0) return "error bad delay";
    std::this_thread::sleep_for(std::chrono::milliseconds(*delay_ms));
    return "ok";
  }

  std::string Close() {
    if (fd_ < 0) return "error not open";
    return CloseFd() ? "ok" : HostError("close");
  }

  // Needs an open descriptor. fd_ becomes -1 even when close reports an error, so the same number
  // is never closed twice. Closing also gives up the record locks and the share marker.
  bool CloseFd() {
    const int result = ::close(fd_);
    fd_ = -1;
    return result == 0;
  }

  std::string file_;
  bool classic_ = false;
  int fd_ = -1;
  // Has a meaning only while fd_ is open; Open sets it anew each time.
  PeerAccess access_ = PeerAccess::kRead;
  bool quit_ = false;
};

}  // namespace
}  // namespace velbor::peer

int main(int argc, char** argv) {
  using namespace velbor;
  const CommandLine command = ParseCommandLine(argc, argv, peer::kUsage);
  if (command.exit_status) return *command.exit_status;
  peer::BoardPeer peer(command.operands.front(), command.Has("classic"));
  for (std::string line; !peer.quit() && std::getline(std::cin, line);) {
    std::cout << peer.Run(line) << '\n' << std::flush;
  }
  return 0;
}
