#include "checker/velbor_command.hpp"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "checker/dry_run_mode.hpp"
#include "checker/explain_mode.hpp"
#include "checker/level_override.hpp"
#include "checker/quiet_pass_mode.hpp"
#include "checker/ratio_table_mode.hpp"
#include "checker/run_frame.hpp"
#include "checker/screen_pass_mode.hpp"
#include "checker/undo_mode.hpp"
#include "checker/user_lookup.hpp"
#include "codepage/host_text.hpp"
#include "config/whole_number.hpp"
#include "dos/dos_file_system.hpp"
#include "program/board_trust.hpp"
#include "program/code_page_option.hpp"
#include "program/options.hpp"
#include "program/run_as_user.hpp"
#include "program/start_directory.hpp"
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
    {'\0', "explain",
     "read as -n does; tell why a run decides as it does\n"
     "on user NAME (case ignored) or record '#N' (from 0)",
     "NAME"},
    {'\0', "json", "with -n, --ratio-table or --explain: JSON, not text"},
    {'\0', "undo",
     "put back the levels the last run that changed a\n"
     "record set (VELBOR.UND beside velbor.log), where\n"
     "nothing has changed them since; logged as a run's\n"
     "changes; with -n print what it would put back"},
    kUserOption,
    kCodePageOption,
};

constexpr ProgramUsage kUsage{
    .name = kProgramName,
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
        "  velbor --explain Bob        why a run decides on Bob as it does\n"
        "  velbor -n --json            what a run would change, as JSON\n"
        "  velbor --undo -n            what --undo would put back of the last run\n"
        "In the board's user's crontab (crontab -u bbs -e), for a mail of the changes:\n"
        "  15 3 * * * cd /srv/bbs && velbor -q --list\n",
    .exit_status =
        "Exit status:\n"
        "  0    a complete pass, also when a node held a record and it was left\n"
        "  1    a failure velbor handles: \"Unable to Find SFUSERS.Dat\", \"Unable to Open\n"
        "       SFUSERS.Dat - ...\", \"Problem Closing Users File\", a \"Graphics error\",\n"
        "       a dry run's report or a ratio table that could not be written,\n"
        "       --explain that found no user of that name or number,\n"
        "       nothing to undo (no VELBOR.UND, or its run undone already)\n"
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
        "  67   --user names no user of this host\n"
        "  77   as root: a board others may change; not root: --user of another user\n"
        "  255  stopped by Ctrl-C, SIGINT, SIGTERM or SIGHUP: at once, or right after\n"
        "       the change under way\n"
        "Codes 2 to 101 are run-time errors, reported as \"Runtime error N what\".\n",
    .shown = LocaleTextShown,
};

// What the command line asks for.
struct RunMode {
  bool dry_run = false;
  bool quiet = false;
  bool list = false;
  bool table = false;
  bool undo = false;
  std::vector<UserLookup> explain;  // --explain's, in the order given
  bool json = false;
  LevelOverride levels;  // what a dry run, the table or explain decides with instead of velbor.cfg
  // A dry run, the table or explain: the files read, nothing written.
  bool reads_only() const { return dry_run || table || !explain.empty(); }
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
  for (const std::string& given : command.ArgumentsOf("explain")) {
    mode.explain.push_back(LookupOf(given));
  }
  mode.json = command.Has("json");
  mode.undo = command.Has("undo");
  if (mode.undo) {
    // It puts back what a run set: there is nothing to decide, with any level.
    const char* other = mode.table              ? "--ratio-table"
                        : mode.list             ? "--list"
                        : !mode.explain.empty() ? "--explain"
                        : mode.json             ? "--json"
                                                : nullptr;
    for (const LevelOption& option : kLevelOptions) {
      if (!other && !command.ArgumentsOf(option.name).empty()) other = option.name;
    }
    if (other) {
      return UsageError(
          kUsage, std::string("--undo does not go with ") + (other[0] == '-' ? "" : "--") + other);
    }
  }
  for (const LevelOption& option : kLevelOptions) {
    const std::vector<std::string> given = command.ArgumentsOf(option.name);
    if (given.empty()) continue;
    const std::optional<std::int16_t> level = WholeNumber(given.back());
    if (!level) {
      return UsageError(kUsage, std::string("--") + option.name + ": '" +
                                    LocaleTextShown(given.back()) + "' is not " +
                                    std::string(kWholeNumberLimits));
    }
    if (!mode.reads_only()) {
      return UsageError(kUsage, std::string("--") + option.name +
                                    " is only for a dry run (-n), --ratio-table or "
                                    "--explain; a run "
                                    "decides with velbor.cfg (velborcf --set)");
    }
    mode.levels.*option.level = level;
  }
  if (mode.table && (mode.quiet || mode.list)) {
    return UsageError(kUsage, std::string("--ratio-table does not go with ") +
                                  (mode.quiet ? "--quiet" : "--list"));
  }
  if (!mode.explain.empty() && (mode.table || mode.quiet || mode.list)) {
    return UsageError(kUsage,
                      std::string("--explain does not go with ") + (mode.table   ? "--ratio-table"
                                                                    : mode.quiet ? "--quiet"
                                                                                 : "--list"));
  }
  if (mode.json && !mode.reads_only()) {
    return UsageError(kUsage, "--json is only for a dry run (-n), --ratio-table or --explain");
  }
  if (mode.json && mode.quiet) return UsageError(kUsage, "--json does not go with --quiet");
  return std::nullopt;
}

// The way of running the options ask for.
std::unique_ptr<VelborMode> ModeFor(const RunMode& mode) {
  if (mode.undo) return UndoLastRunMode(mode.dry_run, mode.quiet);
  if (!mode.explain.empty()) return ExplainMode(mode.explain, mode.levels, mode.json);
  if (mode.table) return RatioTableMode(mode.levels, mode.json);
  if (mode.dry_run) return DryRunMode(mode.levels, mode.quiet, mode.json);
  if (mode.quiet) return QuietPassMode(mode.list);
  return ScreenPassMode(mode.list);
}

}  // namespace

int VelborCommand(int argc, char* argv[], ListingCache listings) {
  // A write the host cannot make is an error to tell from the first write on, the command line's
  // answers among them: never a signal that kills.
  IgnoreWriteSignals();
  // The locale first: the command line's messages are in its characters.
  TakeHostLocale();
  const CommandLine command = ParseCommandLine(argc, argv, kUsage);
  if (command.exit_status) return *command.exit_status;
  if (const std::optional<int> usage_error = TakeCodePages(command, kUsage)) return *usage_error;
  RunMode mode;
  if (const std::optional<int> usage_error = ReadRunMode(command, mode)) return *usage_error;
  if (const std::optional<int> refused = RunAsUser(kUsage.name, command)) return *refused;
  const StartDir start = StartDirectory(kUsage.name, command.ArgumentsOf("directory"));
  if (start.path.empty()) return start.exit_code;
  if (const auto refused = RefuseBoardOthersMayChange(kUsage.name, start.path)) return *refused;
  return RunInFrame(start.path, listings, *ModeFor(mode));
}

}  // namespace velbor::checker
