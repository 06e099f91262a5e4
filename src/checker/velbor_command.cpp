#include "checker/velbor_command.hpp"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "checker/activity_log.hpp"
#include "checker/change_list.hpp"
#include "checker/checker_run.hpp"
#include "checker/level_override.hpp"
#include "checker/ratio_table.hpp"
#include "clock/clock.hpp"
#include "codepage/host_text.hpp"
#include "config/whole_number.hpp"
#include "dos/dos_file_system.hpp"
#include "halt/halt.hpp"
#include "program/code_page_option.hpp"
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
     "then what a run would do"},
    {'q', "quiet",
     "no logo, no screen, no transcript: silent on success;\n"
     "each record a node held and the error a run ends\n"
     "with go to standard error"},
    {'l', "list",
     "print each change on standard output as the log gets\n"
     "it, once it is logged; with -q all a clean run prints"},
    {'\0', "ratio-level", "with -n: decide as if velbor.cfg's RatioLevel were N", "N"},
    {'\0', "downgrade-level", "with -n: decide as if DowngradeLevel were N", "N"},
    {'\0', "upgrade-level", "with -n: decide as if UpgradeLevel were N", "N"},
    {'\0', "ratio-table",
     "read as -n does and write nothing; print how many\n"
     "users a run would downgrade and upgrade at each ratio\n"
     "level from 1 to twice velbor.cfg's and above"},
    kCodePageOption,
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
    .details =
        "Examples:\n"
        "  velbor -n                   what a run would change; nothing is written\n"
        "  velbor -n --ratio-level=12  the same, as if velbor.cfg's RatioLevel were 12\n"
        "  velbor --ratio-table        how many a run would move at each ratio level\n"
        "In a crontab, to mail the night's changes (and only the problems besides):\n"
        "  15 3 * * * cd /srv/bbs && velbor -q --list\n",
    .exit_status =
        "Exit status:\n"
        "  0    a complete pass, also when a node held a record and it was left\n"
        "  1    a failure velbor handles: \"Unable to Find SFUSERS.Dat\", \"Unable to Open\n"
        "       SFUSERS.Dat - ...\", \"Problem Closing Users File\", a \"Graphics error\",\n"
        "       a dry run's report or a ratio table that could not be written\n"
        "  2    file not found: no velbor.cfg in the start directory\n"
        "  3    path not found: a directory of WorkPath or DataPath, the start directory\n"
        "  4    too many open files\n"
        "  5    access denied: permissions, a read-only file system, a directory\n"
        "  15   invalid drive: no dosdevices/x: link for the drive letter\n"
        "  33   another velbor held the lock of velbor.log for 10 seconds\n"
        "  100  short read: velbor.cfg shorter than 53 bytes, a record cut short\n"
        "  101  short write: the disk is full or the file-size limit is reached\n"
        "  64   usage error: an unknown option or an argument, a level that is no\n"
        "       whole number, options that do not go together, an unknown code page\n"
        "  255  stopped by Ctrl-C, SIGINT, SIGTERM or SIGHUP: at once, or right after\n"
        "       the change under way\n"
        "Codes 2 to 101 are run-time errors, reported as \"Runtime error N what\".\n",
};

// A dry run whose report could not be written: a failure velbor handles.
constexpr int kReportNotWritten = 1;

// What a dry run and a ratio table say once, at their end.
constexpr std::string_view kNothingWritten = "Dry run: nothing was written.";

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
  return "SFUSERS.Dat: record " + std::to_string(n) + " (" +
         BoardToUtf8(LogSafeName(record.UserName())) + "): in use, not changed";
}

// What the command line asks for.
struct RunMode {
  bool dry_run = false;
  bool quiet = false;
  bool list = false;
  bool table = false;
  LevelOverride levels;  // what a dry run or the table decides with instead of velbor.cfg
  // A dry run or the table: the files read, nothing written.
  bool reads_only() const { return dry_run || table; }
  bool screen_shown() const { return !reads_only() && !quiet; }
};

// The levels an option gives, by its long name.
struct LevelOption {
  const char* name;
  std::optional<std::int16_t> LevelOverride::*level;
};
constexpr LevelOption kLevelOptions[] = {{"ratio-level", &LevelOverride::ratio_level},
                                         {"downgrade-level", &LevelOverride::downgrade_level},
                                         {"upgrade-level", &LevelOverride::upgrade_level}};

// The run the options ask for; a usage error (64) for a level that is no number or options that
// do not go together, before anything is opened.
std::optional<int> ReadRunMode(const CommandLine& command, RunMode& mode) {
  mode.dry_run = command.Has("dry-run");
  mode.quiet = command.Has("quiet");
  mode.list = command.Has("list");
  mode.table = command.Has("ratio-table");
  for (const LevelOption& option : kLevelOptions) {
    const std::vector<std::string> given = command.ArgumentsOf(option.name);
    if (given.empty()) continue;
    const std::optional<std::int16_t> level = WholeNumber(given.back());
    if (!level) {
      return UsageError(kUsage, std::string("--") + option.name + ": '" + given.back() +
                                    "' is not " + std::string(kWholeNumberLimits));
    }
    if (!mode.reads_only()) {
      return UsageError(kUsage, std::string("--") + option.name +
                                    " is only for a dry run (-n) or --ratio-table; a run "
                                    "decides with velbor.cfg (velborcf --set)");
    }
    mode.levels.*option.level = level;
  }
  if (mode.table && (mode.quiet || mode.list)) {
    return UsageError(kUsage, std::string("--ratio-table does not go with ") +
                                  (mode.quiet ? "--quiet" : "--list"));
  }
  return std::nullopt;
}

// How a run went, for what is said once its screen is gone.
struct RunEnd {
  std::optional<ProgramHalt> halt;  // the run stopped: its code and words
  bool transcript = false;          // the console went to standard output as text
  std::vector<std::string> in_use;  // the record a node held, of a run on the screen
  // --list's lines: at once, or kept while a run has the terminal's screen.
  ChangeList list{stdout, ChangeList::When::kAtOnce};
};

// The table's bars: block characters where a terminal shows them, as it shows the screens, and
// the locale has them.
BarGlyphs TableGlyphs() {
  return ::isatty(STDOUT_FILENO) == 1 && HostIsUtf8() ? BarGlyphs::kBlocks : BarGlyphs::kHashes;
}

// After a dry run's pass: its summary or its table, and the levels it decided with instead of
// velbor.cfg's.
void ReportPass(const RunMode& mode, const ConfigRecord& read, const PassWatch& watch,
                const std::vector<RatedUser>& rated, DryRunReport& report) {
  if (mode.table) {
    const ConfigRecord rules = mode.levels.AppliedTo(read);
    for (const std::string& line :
         RatioTableLines(rules, rated, rules.ratio_level == read.ratio_level, TableGlyphs())) {
      report.Line(line);
    }
  } else {
    report.Line(SummaryLine(watch.tally, SummaryMood::kWould));
  }
  for (const std::string& line : OverrideLines(mode.levels, read)) report.Line(line);
}

// One run as the command line asks for it. The screen goes with the call (and with it the
// transcript's open last line, printed when the presenter goes), so that what the caller says
// comes under it.
RunEnd RunVelbor(const std::string& start_dir, ListingCache listings, const RunMode& mode,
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
        end.list = ChangeList(stdout, ChangeList::When::kAfterScreen);
      }
      if (mode.list) {
        watch.record_changed = [&](ChangeKind kind, const UserRecord& record) {
          // In a transcript the line comes after the user's lines in front of it.
          if (end.transcript) console.Present();
          end.list.Add(BoardToUtf8(ChangeLine(kind, record)));
        };
      }
      RunChecker(
          dos, console, screen.kit(), clock, [&] { screen.ShowLogo(); }, watch);
      return end;
    }
    watch.record_in_use = [](std::uint64_t n, const UserRecord& record) {
      Complain(InUseLine(n, record));
    };
    if (mode.list && !mode.reads_only()) {
      watch.record_changed = [&end](ChangeKind kind, const UserRecord& record) {
        end.list.Add(BoardToUtf8(ChangeLine(kind, record)));
      };
    }
    std::vector<RatedUser> rated;  // the table's users, as the pass read them
    if (mode.table) {
      watch.record_rated = [&rated](const UserRecord& record, double ratio) {
        rated.push_back({record.SecurityLevel(), ratio});
      };
    }
    ActivityLog log(dos, console, clock);
    WrittenChanges written(log);
    // The table tells no change lines: its counts stand for them.
    DryRunChanges told(
        log,
        [&](std::string_view line) {
          if (!mode.table) report.Line(BoardToUtf8(line));
        },
        mode.levels);
    const ConfigRecord config = RatioPass(
        dos, console, clock, mode.reads_only() ? static_cast<PassActions&>(told) : written, watch);
    // The dry run's report is whole before the data path is entered, as a run's pass is.
    if (mode.reads_only() && !mode.quiet) ReportPass(mode, config, watch, rated, report);
    EnterDataPath(dos, console, config);
  } catch (const ProgramHalt& halt) {
    end.halt = halt;
  }
  if (end.halt && (!end.halt->report.empty() || !end.halt->advice.empty() || end.list.has_kept())) {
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

// The change lines kept under a run's screen, and what kept the list from getting there; a
// reader that went away has read what it wanted.
void FinishList(ChangeList& list) {
  list.PrintKept();
  if (list.error() != 0 && list.error() != EPIPE) {
    Complain(std::string("writing the change list: ") + std::strerror(list.error()));
  }
}

}  // namespace

int VelborCommand(int argc, char* argv[], ListingCache listings) {
  const CommandLine command = ParseCommandLine(argc, argv, kUsage);
  if (command.exit_status) return *command.exit_status;
  if (const std::optional<int> usage_error = TakeCodePages(command, kUsage)) return *usage_error;
  RunMode mode;
  if (const std::optional<int> usage_error = ReadRunMode(command, mode)) return *usage_error;
  const StartDir start = StartDirectory(kUsage.name, command.ArgumentsOf("directory"));
  if (start.path.empty()) return start.exit_code;
  PassWatch watch;
  DryRunReport report;
  RunEnd end = RunVelbor(start.path, listings, mode, watch, report);
  // Once, also after a dry run that stopped: it wrote nothing either.
  if (mode.reads_only() && !mode.quiet) report.Line(kNothingWritten);
  if (end.halt) {
    FinishList(end.list);
    TellHalt(*end.halt, mode, end);
    return end.halt->exit_code;
  }
  if (mode.reads_only()) {
    if (report.error() == 0 || report.error() == EPIPE) return 0;
    Complain(std::string("writing the report: ") + std::strerror(report.error()));
    return kReportNotWritten;
  }
  // The summary ends the transcript; after a run on the terminal it stands at the top of the
  // cleared screen, with the records a node held under it and the prompt below.
  FinishList(end.list);
  if (mode.screen_shown()) (void)PrintLine(stdout, SummaryLine(watch.tally));
  for (const std::string& line : end.in_use) Complain(line);
  return 0;
}

}  // namespace velbor::checker
