#include "checker/velbor_command.hpp"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "checker/activity_log.hpp"
#include "checker/checker_run.hpp"
#include "clock/clock.hpp"
#include "dos/dos_file_system.hpp"
#include "halt/halt.hpp"
#include "program/options.hpp"
#include "program/program_screen.hpp"
#include "program/start_directory.hpp"
#include "signals/stop_signals.hpp"
#include "signals/write_signals.hpp"

namespace velbor::checker {

namespace {

constexpr ProgramOption kOptions[] = {
    {'C', "directory", "run as if started in DIR (velbor.cfg, dosdevices/)", "DIR"},
    {'n', "dry-run",
     "read and decide everything a run would, but write\n"
     "nothing: print each change as the log would get it,\n"
     "then the summary"},
    {'q', "quiet",
     "no logo, no screen, no transcript: silent on success;\n"
     "each record a node held and the error a run ends with\n"
     "go to standard error"},
};

constexpr ProgramUsage kUsage{
    .name = "velbor",
    .options = kOptions,
    .description =
        "Check the download/upload ratio of every user in SFUSERS.Dat, the user file of a\n"
        "Spitfire board: a user above the ratio level of velbor.cfg goes down to its\n"
        "downgrade level, a user at that level and within the ratio up to its upgrade\n"
        "level. Each change is written into the record at once and logged in velbor.log.\n"
        "Without options velbor shows its logo and screens on a terminal, and prints the\n"
        "lines of its watch window and a summary on standard output without one (cron).\n",
    .exit_status =
        "Exit status:\n"
        "  0    a complete pass, also when a node held a record and it was left\n"
        "  1    a failure velbor handles: \"Unable to Find SFUSERS.Dat\", \"Unable to Open\n"
        "       SFUSERS.Dat - ...\", \"Problem Closing Users File\", a \"Graphics error\",\n"
        "       a dry run's report that could not be written\n"
        "  2    file not found: no velbor.cfg in the start directory\n"
        "  3    path not found: a directory of WorkPath or DataPath, the start directory\n"
        "  4    too many open files\n"
        "  5    access denied: permissions, a read-only file system, a directory\n"
        "  15   invalid drive: no dosdevices/x: link for the drive letter\n"
        "  33   another velbor held the lock of velbor.log for 10 seconds\n"
        "  100  short read: velbor.cfg shorter than 53 bytes, a record cut short\n"
        "  101  short write: the disk is full or the file-size limit is reached\n"
        "  64   usage error: an unknown option or an argument\n"
        "  255  stopped by Ctrl-C, SIGINT, SIGTERM or SIGHUP: at once, or right after\n"
        "       the change under way\n"
        "Codes 2 to 101 are run-time errors, reported as \"Runtime error N what\".\n",
};

// A dry run whose report could not be written: a failure velbor handles.
constexpr int kReportNotWritten = 1;

// Whether the line got there; a reader that went away ends what it reads, never the run.
bool PrintLine(std::FILE* stream, std::string_view line) {
  const bool written = std::fwrite(line.data(), 1, line.size(), stream) == line.size() &&
                       std::fputc('\n', stream) != EOF;
  return std::fflush(stream) == 0 && written;
}

// The dry run's report on standard output. Its lines are what a dry run is for, so one that does
// not get there (a full disk, an I/O error) fails the run, as --help does; a reader that quit
// (`velbor -n | head`) has read what it wanted, and the run ends as it would have.
class DryRunReport {
 public:
  void Line(std::string_view line) {
    if (PrintLine(stdout, line) || error_ != 0) return;
    error_ = errno != 0 ? errno : EIO;
  }
  int error() const { return error_; }

 private:
  int error_ = 0;
};

// What a run without a screen says on standard error: "velbor: ...".
void Complain(std::string_view words) {
  (void)PrintLine(stderr, "velbor: " + std::string(words));
}

std::string HaltWords(const ProgramHalt& halt) {
  if (!halt.report.empty()) return halt.report;
  if (halt.exit_code == 255) return "stopped by Ctrl-C or a signal";
  return "stopped with exit code " + std::to_string(halt.exit_code);
}

// One run as the command line asks for it; `watch` and `transcript` tell main what to sum up once
// the screen is gone (and with it the transcript's open last line, printed when the presenter
// goes).
int RunVelbor(const std::string& start_dir, ListingCache listings, bool dry_run, bool quiet,
              PassWatch& watch, DryRunReport& report, bool& transcript) {
  // A dry run shows no screen either: it is a report, read in a terminal's scrollback or a pipe.
  const bool screen_shown = !dry_run && !quiet;
  IgnoreWriteSignals();
  // Every mode locks records and the log: a stop waits for the unlock, with a screen or without.
  CatchStopSignals();
  SystemClock clock;
  // velbor reads no keys: Ctrl-C at the terminal stays a signal.
  ProgramScreen screen(clock, CtrlC::kSignal, {"velbor", "velbor -q runs without a screen"},
                       screen_shown ? ScreenUse::kShown : ScreenUse::kHidden);
  transcript = screen.transcript();
  DosFileSystem dos(start_dir, listings);
  Console& console = screen.console();
  try {
    if (!screen_shown) {
      watch.record_in_use = [](std::uint64_t n, const UserRecord& record) {
        Complain("SFUSERS.Dat: record " + std::to_string(n) + " (" +
                 LogSafeName(record.UserName()) + "): in use, not changed");
      };
      ActivityLog log(dos, console, clock);
      WrittenChanges written(log);
      DryRunChanges told(log, [&report](std::string_view line) { report.Line(line); });
      PassThenDataPath(dos, console, clock, dry_run ? static_cast<PassActions&>(told) : written,
                       watch);
      return 0;
    }
    return RunChecker(
        dos, console, screen.kit(), clock, [&] { screen.ShowLogo(); }, watch);
  } catch (const ProgramHalt& halt) {
    if (!screen_shown) Complain(HaltWords(halt));
    return halt.exit_code;
  }
}

}  // namespace

int VelborCommand(int argc, char* argv[], ListingCache listings) {
  const CommandLine command = ParseCommandLine(argc, argv, kUsage);
  if (command.exit_status) return *command.exit_status;
  const bool dry_run = command.Has("dry-run");
  const bool quiet = command.Has("quiet");
  const StartDir start = StartDirectory(kUsage.name, command.ArgumentsOf("directory"));
  if (start.path.empty()) return start.exit_code;
  const std::string& start_dir = start.path;
  PassWatch watch;
  DryRunReport report;
  bool transcript = false;
  const int status = RunVelbor(start_dir, listings, dry_run, quiet, watch, report, transcript);
  // The summary ends the transcript and the dry run's report of a run that went through; a run
  // that stopped ends on its report, and after a run on the terminal nothing is printed below its
  // final screen.
  if (status != 0) return status;
  if (dry_run) {
    if (!quiet) report.Line(SummaryLine(watch.tally));
    if (report.error() == 0 || report.error() == EPIPE) return 0;
    Complain(std::string("writing the report: ") + std::strerror(report.error()));
    return kReportNotWritten;
  }
  if (transcript) (void)PrintLine(stdout, SummaryLine(watch.tally));
  return 0;
}

}  // namespace velbor::checker
