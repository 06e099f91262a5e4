#pragma once
// The command line both programs and the tools beside them take: GNU options parsed with
// getopt_long, then their operands. --help and --version are answered at once, before anything
// else is opened; a usage error is told on standard error and ends the program with 64
// (EX_USAGE), which no run-time error code of the programs uses, so a cron wrapper tells the two
// apart.
#include <cstddef>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace velbor {

// One option of a program besides -h/--help and -V/--version.
struct ProgramOption {
  char short_name = '\0';  // '\0': only the long name
  const char* long_name = "";
  const char* help = "";  // its text in --help: lines after the first are indented by the caller
  const char* argument = nullptr;  // the name of its argument in --help ("DIR"), when it takes one
};

// The arguments besides the options a command takes; fewer or more of them are a usage error.
struct ProgramOperands {
  const char* names = "";  // in the usage line after "[OPTION]..." ("DIR"); empty for none
  std::size_t least = 0;
  std::size_t most = 0;
};
// No limit on the number of operands.
constexpr std::size_t kAnyNumber = std::numeric_limits<std::size_t>::max();

struct ProgramUsage {
  const char* name = "";  // "velbor": the name in every message, whatever argv[0] says
  std::span<const ProgramOption> options;
  const char* description = "";  // --help's lines between the usage line and the options
  const char* details = "";      // --help's lines between the options and the exit status
  const char* exit_status = "";  // --help's lines after the options
  bool manual_page = true;       // whether --help ends with "Full documentation: man NAME"
  ProgramOperands operands{};    // none unless given
  // How a message shows an argument of the command line (getopt's, "unexpected argument"): as
  // it stands without one.
  std::string (*shown)(std::string_view argument) = nullptr;
};

struct CommandLine {
  // Set when the command line has been answered (help, version, a usage error): end with it.
  std::optional<int> exit_status;
  // Each option given, by its long name, with its argument (empty for one that takes none), in
  // the order given.
  std::vector<std::pair<std::string, std::string>> given;
  // The arguments that are no options, in order: as many as the usage allows.
  std::vector<std::string> operands;

  bool Has(std::string_view long_name) const;
  // The arguments of every use of the option, in order.
  std::vector<std::string> ArgumentsOf(std::string_view long_name) const;
};

// Parses argv. Help and version go to standard output (a failed write to it ends with 1, as a
// report that did not reach its reader); a usage error (getopt's message, "missing operand DIR",
// "unexpected argument 'X'") and "Try 'NAME --help' for more information." go to standard error.
CommandLine ParseCommandLine(int argc, char* argv[], const ProgramUsage& usage);
// Ends a command line that the program itself found wrong (options that do not go together, a
// bad value):
// "NAME: `complaint`" and the hint, on standard error; 64.
int UsageError(const ProgramUsage& usage, std::string_view complaint);

// What --help prints.
std::string HelpText(const ProgramUsage& usage);
// What --version prints: "NAME 3.60" (the project's version) and the notice line.
std::string VersionText(const ProgramUsage& usage);

}  // namespace velbor
