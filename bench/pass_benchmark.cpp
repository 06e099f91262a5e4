// The pass over a 32767-record user file of which about 10% change, headless on the virtual clock,
// in the watch window as the program shows it, against two loops over the same data:
// - the bare loop: one positioned read per record and, for a change, lock, re-read, write, unlock
//   and the log's open, append and close;
// - the required-calls loop: exactly the host calls that the pass's rules and the DOS platform
//   require for each record and each change, and nothing else (see RequiredCallsLoop).
// Then the pass with 0, 1000 and 5000 other entries in the work directory, as a board's work
// folder holds message bases, door files and archives. Prints the times, their ratios with the
// goals, and the peak memory after passes over a small and a large file and a large directory.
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
#include <string>
#include <vector>

#include "checker/banner_screen.hpp"
#include "checker/ratio_pass.hpp"
#include "clock/virtual_clock.hpp"
#include "config/config_record.hpp"
#include "halt/halt.hpp"
#include "screen/break_flag.hpp"
#include "screen/cell_grid.hpp"
#include "screen/console.hpp"
#include "screen/headless_presenter.hpp"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kRecordSize = 315;
constexpr int kRecords = 32767;
constexpr int kRounds = 5;
constexpr int kExtraRounds = 3;
constexpr int kExtraEntries[] = {0, 1000, 5000};
constexpr double kGoalOverRequired = 1.15;
constexpr double kGoalOverBare = 1.9;
constexpr double kGoalLargeDirectory = 1.1;

// Every tenth user is far above the limit and not exempt: downgraded on every run. `extra` other
// files stand beside the user file.
void MakeBoard(const fs::path& dir, int records, int extra = 0) {
  fs::create_directories(dir / "work");
  velbor::ConfigRecord config;
  config.work_path = "work";
  config.data_path = "";
  const velbor::ConfigBytes bytes = velbor::EncodeConfigRecord(config);
  std::ofstream(dir / "velbor.cfg", std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  std::vector<char> file(static_cast<std::size_t>(records) * kRecordSize, 0);
  for (int n = 0; n < records; ++n) {
    char* record = &file[static_cast<std::size_t>(n) * kRecordSize];
    const std::string name = "User " + std::to_string(n);
    record[0] = static_cast<char>(name.size());
    std::copy(name.begin(), name.end(), record + 1);
    record[114] = 30;                      // level 30
    record[116] = 10;                      // 10 uploads
    record[120] = n % 10 == 0 ? 120 : 50;  // 120 downloads: ratio 12, above 10
  }
  std::ofstream(dir / "work" / "SFUSERS.DAT", std::ios::binary).write(file.data(), file.size());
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

double TimeBareLoop(const fs::path& dir) {
  const auto start = Clock::now();
  const int fd = open((dir / "work" / "SFUSERS.DAT").c_str(), O_RDWR);
  const off_t size = lseek(fd, 0, SEEK_END);
  char record[kRecordSize];
  for (off_t n = 0; n < size / kRecordSize; ++n) {
    if (pread(fd, record, kRecordSize, n * kRecordSize) != kRecordSize) return -1;
    if (static_cast<unsigned char>(record[120]) != 120) continue;
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_start = n * kRecordSize;
    lock.l_len = kRecordSize;
    fcntl(fd, F_OFD_SETLK, &lock);
    if (pread(fd, record, kRecordSize, n * kRecordSize) != kRecordSize) return -1;
    record[114] = 9;
    if (pwrite(fd, record, kRecordSize, n * kRecordSize) != kRecordSize) return -1;
    lock.l_type = F_UNLCK;
    fcntl(fd, F_OFD_SETLK, &lock);
    const int log =
        open((dir / "work" / "velbor.log").c_str(), O_WRONLY | O_APPEND | O_CREAT, 0666);
    const std::string line = std::string(record + 1, record[0]) + " Was Downgraded to a..: 9\r\n";
    if (write(log, line.data(), line.size()) != static_cast<ssize_t>(line.size())) return -1;
    close(log);
  }
  close(fd);
  return SecondsOf(Clock::now() - start);
}

// Appends the decimal digits of `value`.
void AppendNumber(std::string& text, long value) {
  char digits[24];
  const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  text.append(digits, end);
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
// The log's lock that runs of velbor take turns with, and the look at the directory that a
// case-blind lookup needs, are not among them: the first is our own, the second depends on how
// the lookup is built.
double TimeRequiredCallsLoop(const fs::path& dir) {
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
  char record[kRecordSize];
  char tail[129];
  std::string lines;
  for (off_t n = 0; n < info.st_size / kRecordSize; ++n) {
    if (pread(fd, record, kRecordSize, n * kRecordSize) != kRecordSize) return -1;
    const std::string_view name(record + 1, static_cast<unsigned char>(record[0]));
    lines.assign(" User... : ").append(name).append("\n Uploads = ");
    AppendNumber(lines, record[116]);
    lines.append("\n Downloads = ");
    AppendNumber(lines, static_cast<unsigned char>(record[120]));
    lines.push_back('\n');
    std::fwrite(lines.data(), 1, lines.size(), transcript);
    if (static_cast<unsigned char>(record[120]) != 120) continue;

    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_start = n * kRecordSize;
    lock.l_len = kRecordSize;
    fcntl(fd, F_OFD_SETLK, &lock);
    if (pread(fd, record, kRecordSize, n * kRecordSize) != kRecordSize) return -1;
    record[114] = 9;
    if (pwrite(fd, record, kRecordSize, n * kRecordSize) != kRecordSize) return -1;
    lock.l_type = F_UNLCK;
    fcntl(fd, F_OFD_SETLK, &lock);

    close(open(log_path.c_str(), O_RDONLY | O_CLOEXEC));
    const int log = open(log_path.c_str(), O_RDWR | O_APPEND | O_CLOEXEC);
    struct flock marker {};
    marker.l_type = F_WRLCK;
    marker.l_start = 1LL << 32;
    marker.l_len = 1;
    fcntl(log, F_OFD_GETLK, &marker);
    const off_t tail_start = std::max<off_t>(0, log_end - 128);
    if (pread(log, tail, sizeof tail, tail_start) != log_end - tail_start) return -1;
    lines.assign(name).append(" Was Downgraded to a..: 9\r\n");
    if (write(log, lines.data(), lines.size()) != static_cast<ssize_t>(lines.size())) return -1;
    close(log);
    log_end += static_cast<off_t>(lines.size());
  }
  close(fd);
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

}  // namespace

int main() {
  const fs::path root = fs::temp_directory_path() / ("velbor-bench-" + std::to_string(getpid()));
  const fs::path small = root / "small";
  const fs::path large = root / "large";
  MakeBoard(small, kRecords / 10);
  MakeBoard(large, kRecords);

  TimePass(small);
  const long small_peak_kb = PeakKilobytes();
  std::vector<double> pass_s;
  std::vector<double> bare_s;
  std::vector<double> required_s;
  for (int round = 0; round < kRounds; ++round) {
    pass_s.push_back(TimePass(large));
    bare_s.push_back(TimeBareLoop(large));
    required_s.push_back(TimeRequiredCallsLoop(large));
  }
  const long large_peak_kb = PeakKilobytes();

  std::vector<fs::path> crowded;
  for (const int extra : kExtraEntries) {
    crowded.push_back(root / ("extra" + std::to_string(extra)));
    MakeBoard(crowded.back(), kRecords, extra);
  }
  std::vector<std::vector<double>> crowded_s(crowded.size());
  for (int round = 0; round < kExtraRounds; ++round) {
    for (std::size_t k = 0; k < crowded.size(); ++k) crowded_s[k].push_back(TimePass(crowded[k]));
  }
  const long directory_peak_kb = PeakKilobytes();

  const double pass = Median(pass_s);
  const double bare = Median(bare_s);
  const double required = Median(required_s);
  std::printf("records: %d, changed per run: %d\n", kRecords, (kRecords + 9) / 10);
  std::printf("pass (headless, virtual clock):    %.3f s (median of %d)\n", pass, kRounds);
  std::printf("bare loop:                         %.3f s (median of %d)\n", bare, kRounds);
  std::printf("required-calls loop:               %.3f s (median of %d)\n", required, kRounds);
  std::printf("ratio pass / required calls:       %.2f (goal: at most %.2f)\n", pass / required,
              kGoalOverRequired);
  std::printf("ratio pass / bare:                 %.2f (goal: at most %.2f)\n", pass / bare,
              kGoalOverBare);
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
