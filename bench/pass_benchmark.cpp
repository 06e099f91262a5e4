// The pass over a 32767-record user file of which about 10% change, headless on the virtual clock,
// in the watch window as the program shows it, against two loops over the same data:
// - the bare loop: one positioned read per record and, for a change, lock, re-read, write, unlock
//   and the log's open, append and close;
// - the required-calls loop: exactly the host calls that the pass's rules and the DOS platform
//   require for each record and each change, and nothing else (see TimeRequiredCallsLoop);
//   and the same with the calls the pass adds of its own, so the rest is its work in memory.
// Then the pass with 0, 1000 and 5000 other entries in the work directory, as a board's work
// folder holds message bases, door files and archives. Prints the times, their ratios with the
// goals, and the peak memory after passes over a small and a large file and a large directory.
// With --once: one pass over the large board and its time, for a profiler
// (valgrind --tool=callgrind bench/pass_benchmark --once).
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "checker/banner_screen.hpp"
#include "checker/ratio_pass.hpp"
#include "checker/ratio_rules.hpp"
#include "checker/user_record.hpp"
#include "clock/virtual_clock.hpp"
#include "config/config_record.hpp"
#include "halt/halt.hpp"
#include "program/options.hpp"
#include "screen/break_flag.hpp"
#include "screen/cell_grid.hpp"
#include "screen/console.hpp"
#include "screen/headless_presenter.hpp"
#include "support/board_files.hpp"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using velbor::checker::UserRecord;

constexpr off_t kRecordSize = UserRecord::kSize;
constexpr int kRecords = 32767;
constexpr int kRounds = 5;
constexpr int kExtraRounds = 3;
constexpr int kExtraEntries[] = {0, 1000, 5000};
constexpr double kGoalOverRequired = 1.15;
constexpr double kGoalOverBare = 1.9;
constexpr double kGoalLargeDirectory = 1.1;
// Above the default exempt levels and not the downgrade level.
constexpr std::int16_t kLevel = 30;

// The default settings, with the work directory beside velbor.cfg.
velbor::ConfigRecord BenchConfig() {
  velbor::ConfigRecord config;
  config.work_path = "work";
  config.data_path = "";
  return config;
}

void WriteBytes(const fs::path& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
}

// Every tenth user is far above the limit and not exempt: downgraded from its level, which the
// pass moves, so that each change has its line in the undo file. Written a record at a time, so
// making a board adds nothing to the peak memory the passes are measured by. Written again before
// each timed pass: a pass over a board a pass has been over only downgrades again users already
// at the downgrade level, which moves no level and has nothing to undo.
void WriteUsers(const fs::path& dir, int records) {
  std::ofstream users(dir / "work" / "SFUSERS.DAT", std::ios::binary);
  for (int n = 0; n < records; ++n) {
    const velbor::test::UserSpec user{"User " + std::to_string(n), kLevel, 10,
                                      n % 10 == 0 ? 120 : 50};
    const std::vector<std::uint8_t> record =
        velbor::test::MakeUserRecord(user, static_cast<std::size_t>(n));
    users.write(reinterpret_cast<const char*>(record.data()),
                static_cast<std::streamsize>(record.size()));
  }
}

// The board of `records` users; `extra` other files stand beside the user file.
void MakeBoard(const fs::path& dir, int records, int extra = 0) {
  fs::create_directories(dir / "work");
  WriteBytes(dir / "velbor.cfg", velbor::test::ConfigFileBytes(BenchConfig()));
  WriteUsers(dir, records);
  fs::remove(dir / "work" / "velbor.log");
  for (int k = 0; k < extra; ++k) {
    std::ofstream(dir / "work" / ("MSG" + std::to_string(10000 + k) + ".DAT"));
  }
}

double SecondsOf(Clock::duration d) {
  return std::chrono::duration<double>(d).count();
}

double TimePass(const fs::path& dir) {
  std::FILE* sink = std::fopen("/dev/null", "w");
  double elapsed_s = 0;
  {
    velbor::VirtualClock clock;
    velbor::CellGrid grid;
    velbor::BreakFlag break_flag;
    velbor::Console console(grid, clock, break_flag);
    velbor::HeadlessPresenter transcript(sink);
    console.SetPresenter(&transcript);
    velbor::DosFileSystem dos(dir.string());
    // As the program runs it: the pass writes into the watch window.
    velbor::WindowKit kit(console);
    kit.InitWindows();
    static_cast<void>(velbor::checker::ShowBannerScreen(kit, console));
    const auto start = Clock::now();
    try {
      velbor::checker::RatioPass(dos, console, clock);
    } catch (const velbor::ProgramHalt& halt) {
      std::fprintf(stderr, "pass stopped with %d\n", halt.exit_code);
    }
    console.Present();
    elapsed_s = SecondsOf(Clock::now() - start);
  }  // the transcript is finished before its stream closes
  std::fclose(sink);
  return elapsed_s;
}

// Record n, read whole at its place.
bool ReadRecord(int fd, UserRecord& record, off_t n) {
  return pread(fd, record.bytes().data(), kRecordSize, n * kRecordSize) == kRecordSize;
}

bool WriteRecord(int fd, const UserRecord& record, off_t n) {
  return pwrite(fd, record.bytes().data(), kRecordSize, n * kRecordSize) == kRecordSize;
}

void LockRecord(int fd, off_t n, short type) {
  struct flock lock {};
  lock.l_type = type;
  lock.l_start = n * kRecordSize;
  lock.l_len = kRecordSize;
  fcntl(fd, F_OFD_SETLK, &lock);
}

// What the rules make of the record: the new level, or nothing.
std::optional<std::int16_t> NewLevel(const velbor::ConfigRecord& config, const UserRecord& record) {
  const auto change = velbor::checker::DecideChange(
      config, record.SecurityLevel(),
      velbor::checker::UserRatio(record.Uploads(), record.Downloads()));
  if (!change) return std::nullopt;
  return change->new_level;
}

// Record n's change as the rules make it: locked, read again, written back, unlocked.
bool ChangeUnderLock(int fd, const velbor::ConfigRecord& config, UserRecord& record, off_t n) {
  LockRecord(fd, n, F_WRLCK);
  if (!ReadRecord(fd, record, n)) return false;
  record.SetSecurityLevel(NewLevel(config, record).value_or(record.SecurityLevel()));
  const bool written = WriteRecord(fd, record, n);
  LockRecord(fd, n, F_UNLCK);
  return written;
}

// Appends the decimal digits of `value`.
void AppendNumber(std::string& text, long value) {
  char digits[24];
  const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  text.append(digits, end);
}

// The change's log line: every change of the bench's board is a downgrade.
void ChangeLine(std::string& line, const UserRecord& record) {
  line.assign(record.UserName()).append(" Was Downgraded to a..: ");
  AppendNumber(line, record.SecurityLevel());
  line.append("\r\n");
}

double TimeBareLoop(const fs::path& dir) {
  const velbor::ConfigRecord config = BenchConfig();
  const std::string log_path = (dir / "work" / "velbor.log").string();
  const auto start = Clock::now();
  const int fd = open((dir / "work" / "SFUSERS.DAT").c_str(), O_RDWR);
  const off_t size = lseek(fd, 0, SEEK_END);
  UserRecord record;
  std::string line;
  for (off_t n = 0; n < size / kRecordSize; ++n) {
    if (!ReadRecord(fd, record, n)) return -1;
    if (!NewLevel(config, record)) continue;
    if (!ChangeUnderLock(fd, config, record, n)) return -1;
    const int log = open(log_path.c_str(), O_WRONLY | O_APPEND | O_CREAT, 0666);
    ChangeLine(line, record);
    if (write(log, line.data(), line.size()) != static_cast<ssize_t>(line.size())) return -1;
    close(log);
  }
  close(fd);
  return SecondsOf(Clock::now() - start);
}

// The least a correct pass can ask of the host, record by record on the same board:
// - every record: one positioned read (a record is read whole, at its place); its three lines go
//   to the transcript, which standard output takes in whole blocks;
// - every change: the record's lock, the record read again under it (it is decided on what was
//   read under its lock), written back, unlocked; the log's reading open and its close (the
//   open only learns whether the log is there; what it would check, the append's open checks);
//   the append's open, its test of the share marker (every open tests it before it returns), the
//   read of the log's last 128 bytes at the end as it was left (the end-of-file mark rule, and
//   that the end is still there), the line's write and the close.
// The log's lock that runs of velbor take turns with, the look at the directory that a
// case-blind lookup needs, and the holding back of stops while a lock is held are not among them:
// the first is our own, the second depends on how the lookup is built, and the third can be made
// without a host call (a stop handler that waits for the unlock), as the pass does. With
// OwnCalls::kMade the loop makes the first two too, as the pass does (the log's turn, one look at
// the work directory per lookup), and the change's line in the undo file, one positioned write
// into the file the run keeps open, under the record's lock before its write: what is left
// between it and the pass is the pass's work in memory.
enum class OwnCalls { kLeftOut, kMade };

double TimeRequiredCallsLoop(const fs::path& dir, OwnCalls own = OwnCalls::kLeftOut) {
  const velbor::ConfigRecord config = BenchConfig();
  const std::string log_path = (dir / "work" / "velbor.log").string();
  close(open(log_path.c_str(), O_CREAT | O_WRONLY, 0666));  // the header made it
  std::FILE* transcript = std::fopen("/dev/null", "w");
  const auto start = Clock::now();
  const int fd = open((dir / "work" / "SFUSERS.DAT").c_str(), O_RDWR);
  struct stat info {};
  fstat(fd, &info);
  struct stat log_info {};
  stat(log_path.c_str(), &log_info);
  off_t log_end = log_info.st_size;
  UserRecord record;
  char tail[129];
  std::string lines;
  const std::string work = (dir / "work").string();
  struct stat work_info {};
  const int undo = own == OwnCalls::kMade ? open((dir / "work" / "VELBOR.UND").c_str(),
                                                 O_CREAT | O_TRUNC | O_RDWR | O_CLOEXEC, 0666)
                                          : -1;
  off_t undo_end = 0;
  std::string undo_line;
  for (off_t n = 0; n < info.st_size / kRecordSize; ++n) {
    if (!ReadRecord(fd, record, n)) return -1;
    lines.assign(" User... : ").append(record.UserName()).append("\n Uploads = ");
    AppendNumber(lines, record.Uploads());
    lines.append("\n Downloads = ");
    AppendNumber(lines, record.Downloads());
    lines.push_back('\n');
    std::fwrite(lines.data(), 1, lines.size(), transcript);
    if (!NewLevel(config, record)) continue;

    if (undo >= 0) {
      undo_line.assign("change ");
      AppendNumber(undo_line, n);
      undo_line.append(" 30 9 ").append(record.UserName()).append("\r\n");
      if (pwrite(undo, undo_line.data(), undo_line.size(), undo_end) < 0) return -1;
      undo_end += static_cast<off_t>(undo_line.size());
    }
    if (!ChangeUnderLock(fd, config, record, n)) return -1;

    if (own == OwnCalls::kMade) stat(work.c_str(), &work_info);
    close(open(log_path.c_str(), O_RDONLY | O_CLOEXEC));
    const int log = open(log_path.c_str(), O_RDWR | O_APPEND | O_CLOEXEC);
    struct flock marker {};
    marker.l_type = F_WRLCK;
    marker.l_start = 1LL << 32;
    marker.l_len = 1;
    fcntl(log, F_OFD_GETLK, &marker);
    if (own == OwnCalls::kMade) {
      struct flock turn {};
      turn.l_type = F_WRLCK;
      turn.l_start = (1LL << 32) + 1;
      turn.l_len = 1;
      fcntl(log, F_OFD_SETLK, &turn);
    }
    const off_t tail_start = std::max<off_t>(0, log_end - 128);
    if (pread(log, tail, sizeof tail, tail_start) != log_end - tail_start) return -1;
    ChangeLine(lines, record);
    if (write(log, lines.data(), lines.size()) != static_cast<ssize_t>(lines.size())) return -1;
    close(log);
    log_end += static_cast<off_t>(lines.size());
  }
  close(fd);
  if (undo >= 0) close(undo);
  std::fflush(transcript);
  const double elapsed_s = SecondsOf(Clock::now() - start);
  std::fclose(transcript);
  return elapsed_s;
}

long PeakKilobytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

const velbor::ProgramOption kOptions[] = {
    {'\0', "once", "one pass over the large board and its time, for a profiler"},
};

const velbor::ProgramUsage kUsage{
    .name = "pass_benchmark",
    .options = kOptions,
    .description =
        "Times velbor's pass over a 32767-record user file against the loops of the host\n"
        "calls it needs, and prints the times, their ratios with the goals and the peak\n"
        "memory.\n",
    .exit_status = "Exit status: 0 measured, 64 a usage error.\n",
    .manual_page = false,
};

}  // namespace

int main(int argc, char* argv[]) {
  const velbor::CommandLine line = velbor::ParseCommandLine(argc, argv, kUsage);
  if (line.exit_status) return *line.exit_status;
  const fs::path root = fs::temp_directory_path() / ("velbor-bench-" + std::to_string(getpid()));
  const fs::path small = root / "small";
  const fs::path large = root / "large";
  if (line.Has("once")) {
    MakeBoard(large, kRecords);
    std::printf("pass (headless, virtual clock):    %.3f s\n", TimePass(large));
    fs::remove_all(root);
    return 0;
  }
  MakeBoard(small, kRecords / 10);
  TimePass(small);
  const long small_peak_kb = PeakKilobytes();

  MakeBoard(large, kRecords);
  std::vector<double> pass_s;
  std::vector<double> bare_s;
  std::vector<double> required_s;
  std::vector<double> own_s;
  for (int round = 0; round < kRounds; ++round) {
    WriteUsers(large, kRecords);
    pass_s.push_back(TimePass(large));
    bare_s.push_back(TimeBareLoop(large));
    required_s.push_back(TimeRequiredCallsLoop(large));
    own_s.push_back(TimeRequiredCallsLoop(large, OwnCalls::kMade));
  }
  const long large_peak_kb = PeakKilobytes();

  std::vector<fs::path> crowded;
  for (const int extra : kExtraEntries) {
    crowded.push_back(root / ("extra" + std::to_string(extra)));
    MakeBoard(crowded.back(), kRecords, extra);
  }
  std::vector<std::vector<double>> crowded_s(crowded.size());
  for (int round = 0; round < kExtraRounds; ++round) {
    for (std::size_t k = 0; k < crowded.size(); ++k) {
      WriteUsers(crowded[k], kRecords);
      crowded_s[k].push_back(TimePass(crowded[k]));
    }
  }
  const long directory_peak_kb = PeakKilobytes();

  const double pass = Median(pass_s);
  const double bare = Median(bare_s);
  const double required = Median(required_s);
  const double own = Median(own_s);
  std::printf("records: %d, changed per run: %d\n", kRecords, (kRecords + 9) / 10);
  std::printf("pass (headless, virtual clock):    %.3f s (median of %d)\n", pass, kRounds);
  std::printf("bare loop:                         %.3f s (median of %d)\n", bare, kRounds);
  std::printf("required-calls loop:               %.3f s (median of %d)\n", required, kRounds);
  std::printf("ratio pass / required calls:       %.2f (goal: at most %.2f)\n", pass / required,
              kGoalOverRequired);
  std::printf("ratio pass / bare:                 %.2f (goal: at most %.2f)\n", pass / bare,
              kGoalOverBare);
  std::printf("required calls and the pass's own: %.3f s (median of %d)\n", own, kRounds);
  std::printf("ratio pass / them:                 %.2f\n", pass / own);
  const double none = Median(crowded_s[0]);
  for (std::size_t k = 0; k < crowded.size(); ++k) {
    const double seconds = Median(crowded_s[k]);
    std::printf("pass, %4d other entries in work:  %.3f s (median of %d), %.2f of none",
                kExtraEntries[k], seconds, kExtraRounds, seconds / none);
    if (k + 1 == crowded.size()) std::printf(" (goal: at most %.2f)", kGoalLargeDirectory);
    std::printf("\n");
  }
  std::printf(
      "peak memory after %d records: %ld KiB, after %d records: %ld KiB, after %d other "
      "entries: %ld KiB\n",
      kRecords / 10, small_peak_kb, kRecords, large_peak_kb,
      kExtraEntries[std::size(kExtraEntries) - 1], directory_peak_kb);
  fs::remove_all(root);
  return 0;
}
