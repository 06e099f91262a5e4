#include "checker/velbor_command.hpp"

#include <cstdio>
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
#include "signals/write_signals.hpp"

namespace velbor::checker {

namespace {

constexpr ProgramOption kOptions[] = {
    {'n', "dry-run",
     "read and decide everything a run would, but write nothing:\n"
     "print each change as the log would get it, then the summary"},
    {'q', "quiet",
     "no logo, no screen, no transcript: silent on success; each\n"
     "record a node held and the error a run ends with go to\n"
     "standard error"},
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
        "       SFUSERS.Dat - ...\", \"Problem Closing Users File\", a \"Graphics error\"\n"
        "  2    file not found: no velbor.cfg in the start directory\n"
        "  3    path not found: a directory of WorkPath or DataPath, the start directory\n"
        "  4    too many open files\n"
        "  5    access denied: permissions, a read-only file system, a directory\n"
        "  15   invalid drive: no dosdevices/x: link for the drive letter\n"
        "  33   another velbor held the lock of velbor.log for 10 seconds\n"
        "  100  short read: velbor.cfg shorter than 53 bytes, a record cut short\n"
        "  101  short write: the disk is full or the file-size limit is reached\n"
        "  64   usage error: an unknown option or an argument\n"
        "  255  stopped by Ctrl-C, SIGINT, SIGTERM or SIGHUP\n"
        "Codes 2 to 101 are run-time errors, reported as \"Runtime error N what\".\n",
};

void PrintLine(std::FILE* stream, std::string_view line) {
  // A reader that went away ends what it reads, never the run.
  (void)std::fwrite(line.data(), 1, line.size(), stream);
  (void)std::fputc('\n', stream);
  (void)std::fflush(stream);
}

// What a run without a screen says on standard error: "velbor: ...".
void Complain(std::string_view words) {
  PrintLine(stderr, "velbor: " + std::string(words));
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
              PassWatch& watch, bool& transcript) {
  // A dry run shows no screen either: it is a report, read in a terminal's scrollback or a pipe.
  const bool screen_shown = !dry_run && !quiet;
  IgnoreWriteSignals();
  SystemClock clock;
  // velbor reads no keys: Ctrl-C at the terminal stays a signal.
  ProgramScreen screen(clock, CtrlC::kSignal, {"velbor", "velbor -q runs without a screen"},
                       screen_shown ? ScreenUse::kShown : ScreenUse::kHidden);
  transcript = screen.transcript();
  DosFileSystem dos(start_dir, listings);
  Console& console = screen.console();
  if (!screen_shown) {
    watch.record_in_use = [](std::uint64_t n, const UserRecord& record) {
      Complain("SFUSERS.Dat: record " + std::to_string(n) + " (" + LogSafeName(record.UserName()) +
               "): in use, not changed");
    };
  }
  try {
    if (dry_run) {
      DryRunChanges changes([](std::string_view line) { PrintLine(stdout, line); });
      PassThenDataPath(dos, console, clock, changes, watch);
      return 0;
    }
    if (quiet) {
      ActivityLog log(dos, console, clock);
      WrittenChanges changes(log);
      PassThenDataPath(dos, console, clock, changes, watch);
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
  const bool dry_run = command.Has('n');
  const bool quiet = command.Has('q');
  const std::string start_dir = StartDirectory(kUsage.name);
  if (start_dir.empty()) return kNoStartDirectory;
  PassWatch watch;
  bool transcript = false;
  const int status = RunVelbor(start_dir, listings, dry_run, quiet, watch, transcript);
  // The summary ends the transcript and the dry run's report of a run that went through; a run
  // that stopped ends on its report, and after a run on the terminal nothing is printed below its
  // final screen.
  const bool summary = dry_run ? !quiet : transcript;
  if (summary && status == 0) PrintLine(stdout, SummaryLine(watch.tally));
  return status;
}

}  // namespace velbor::checker
