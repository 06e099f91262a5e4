#include "checker/velbor_command.hpp"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "checker/activity_log.hpp"
#include "checker/checker_run.hpp"
#include "clock/clock.hpp"
#include "dos/dos_file_system.hpp"
#include "halt/halt.hpp"
#include "program/halt_report.hpp"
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
  SayOnStderr(kUsage.name, words);
}

// The line -q writes for a record a node held, also left on the terminal after a screen run.
std::string InUseLine(std::uint64_t n, const UserRecord& record) {
  return "SFUSERS.Dat: record " + std::to_string(n) + " (" + LogSafeName(record.UserName()) +
         "): in use, not changed";
}

// What the command line asks for.
struct RunMode {
  bool dry_run = false;
  bool quiet = false;
  bool screen_shown() const { return !dry_run && !quiet; }
};

// How a run went, for what is said once its screen is gone.
struct RunEnd {
  std::optional<ProgramHalt> halt;  // the run stopped: its code and words
  bool transcript = false;          // the console went to standard output as text
  std::vector<std::string> in_use;  // the record a node held, of a run on the screen
};

// One run as the command line asks for it. The screen goes with the call (and with it the
// transcript's open last line, printed when the presenter goes), so that what the caller says
// comes under it.
RunEnd RunVelbor(const std::string& start_dir, ListingCache listings, RunMode mode,
                 PassWatch& watch, DryRunReport& report) {
  // A dry run shows no screen either: it is a report, read in a terminal's scrollback or a pipe.
  const bool screen_shown = mode.screen_shown();
  IgnoreWriteSignals();
  // Every mode locks records and the log: a stop waits for the unlock, with a screen or without.
  CatchStopSignals();
  SystemClock clock;
  // velbor reads no keys: Ctrl-C at the terminal stays a signal.
  ProgramScreen screen(clock, CtrlC::kSignal, {"velbor", "velbor -q runs without a screen"},
                       screen_shown ? ScreenUse::kShown : ScreenUse::kHidden);
  RunEnd end;
  end.transcript = screen.transcript();
  DosFileSystem dos(start_dir, listings);
  Console& console = screen.console();
  try {
    if (screen_shown) {
      // On the terminal they are told under the last screen; a transcript shows them in place.
      if (!end.transcript) {
        watch.record_in_use = [&end](std::uint64_t n, const UserRecord& record) {
          end.in_use.push_back(InUseLine(n, record));
        };
      }
      RunChecker(
          dos, console, screen.kit(), clock, [&] { screen.ShowLogo(); }, watch);
      return end;
    }
    watch.record_in_use = [](std::uint64_t n, const UserRecord& record) {
      Complain(InUseLine(n, record));
    };
    ActivityLog log(dos, console, clock);
    WrittenChanges written(log);
    DryRunChanges told(log, [&report](std::string_view line) { report.Line(line); });
    const ConfigRecord config = RatioPass(
        dos, console, clock, mode.dry_run ? static_cast<PassActions&>(told) : written, watch);
    // The dry run's report is whole before the data path is entered, as a run's pass is.
    if (mode.dry_run && !mode.quiet) report.Line(SummaryLine(watch.tally));
    EnterDataPath(dos, console, config);
  } catch (const ProgramHalt& halt) {
    end.halt = halt;
  }
  if (end.halt && (!end.halt->report.empty() || !end.halt->advice.empty())) {
    screen.HandBackTerminal(/*lines_follow=*/true);
  }
  return end;
}

// What a run that stopped says on standard error, under its screen if it had one: the report in
// words, which a transcript has shown already, and where on the host it happened. On a screen a
// stop without words (Ctrl-C's "^C", the logo's report) has said all there.
void TellHalt(const ProgramHalt& halt, const RunMode& mode, const RunEnd& end) {
  TellHalt(kUsage.name, halt, mode.screen_shown() && (end.transcript || halt.report.empty()));
}

}  // namespace

int VelborCommand(int argc, char* argv[], ListingCache listings) {
  const CommandLine command = ParseCommandLine(argc, argv, kUsage);
  if (command.exit_status) return *command.exit_status;
  RunMode mode;
  mode.dry_run = command.Has("dry-run");
  mode.quiet = command.Has("quiet");
  const StartDir start = StartDirectory(kUsage.name, command.ArgumentsOf("directory"));
  if (start.path.empty()) return start.exit_code;
  PassWatch watch;
  DryRunReport report;
  const RunEnd end = RunVelbor(start.path, listings, mode, watch, report);
  if (end.halt) {
    TellHalt(*end.halt, mode, end);
    return end.halt->exit_code;
  }
  if (mode.dry_run) {
    if (report.error() == 0 || report.error() == EPIPE) return 0;
    Complain(std::string("writing the report: ") + std::strerror(report.error()));
    return kReportNotWritten;
  }
  // The summary ends the transcript; after a run on the terminal it stands at the top of the
  // cleared screen, with the records a node held under it and the prompt below.
  if (mode.screen_shown()) (void)PrintLine(stdout, SummaryLine(watch.tally));
  for (const std::string& line : end.in_use) Complain(line);
  return 0;
}

}  // namespace velbor::checker
