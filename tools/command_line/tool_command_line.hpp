#pragma once
// The command line of the tools beside the programs (the demo board maker, the logo's PNG writer,
// the benchmark): GNU options parsed with getopt_long, then a fixed number of operands. -h/--help
// prints the usage and ends with 0; an unknown option, a missing or extra operand or a bad value is
// told on standard error and ends with 64 (EX_USAGE), before the tool makes anything.
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace velbor::tools {

// One option besides -h/--help, in the shape the programs' own options have.
struct ToolOption {
  char short_name = '\0';  // '\0': the long name only
  const char* long_name = "";
  const char* help = "";
  const char* argument = nullptr;  // the name of its argument in --help ("N"), when it takes one
};

struct ToolUsage {
  const char* name = "";      // the name in every message, whatever argv[0] says
  const char* operands = "";  // the operands in the usage line ("DIR"), empty for none
  std::size_t operand_count = 0;
  std::span<const ToolOption> options;
  const char* description = "";  // --help's lines between the usage line and the options
  const char* exit_status = "";  // --help's lines after the options
};

struct ToolCommandLine {
  // Set when the command line has been answered (help, a usage error): end with it.
  std::optional<int> exit_status;
  // Each option given, by its long name, with its argument (empty for one that takes none), in
  // the order given.
  std::vector<std::pair<std::string, std::string>> given;
  std::vector<std::string> operands;

  bool Has(std::string_view long_name) const;
  // The arguments of every use of the option, in order.
  std::vector<std::string> ArgumentsOf(std::string_view long_name) const;
};

ToolCommandLine ParseToolCommandLine(int argc, char* argv[], const ToolUsage& usage);

// Ends a command line that the tool itself found wrong (a bad argument): "NAME: complaint" and the
// hint to --help on standard error; 64.
int ToolUsageError(const ToolUsage& usage, std::string_view complaint);

// What --help prints.
std::string ToolHelpText(const ToolUsage& usage);

}  // namespace velbor::tools
