// The pass over a 32767-record user file of which about 10% change, headless on the virtual clock,
// in the watch window as the program shows it, against a bare loop doing the least the pass must do
// on the same data: one positioned read per record and, for a change, lock, re-read, write, unlock
// and the log's open, append and close. Prints both times, their ratio, and the peak memory after
// passes over a small and a large file.
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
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

// Every tenth user is far above the limit and not exempt: downgraded on every run.
void MakeBoard(const fs::path& dir, int records) {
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
  MakeBoard(small, 3276);
  MakeBoard(large, 32767);

  TimePass(small);
  const long small_peak_kb = PeakKilobytes();
  std::vector<double> pass_s;
  std::vector<double> bare_s;
  for (int round = 0; round < 5; ++round) {
    pass_s.push_back(TimePass(large));
    bare_s.push_back(TimeBareLoop(large));
  }
  const long large_peak_kb = PeakKilobytes();
  const double pass = Median(pass_s);
  const double bare = Median(bare_s);
  std::printf("records: 32767, changed per run: 3277\n");
  std::printf("pass (headless, virtual clock): %.3f s (median of 5)\n", pass);
  std::printf("bare loop:                      %.3f s (median of 5)\n", bare);
  std::printf("ratio pass / bare:              %.2f (goal: at most 1.5)\n", pass / bare);
  std::printf("peak memory after 3276 records: %ld KiB, after 32767 records: %ld KiB\n",
              small_peak_kb, large_peak_kb);
  fs::remove_all(root);
  return 0;
}
