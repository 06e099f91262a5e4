#pragma once
// The command line both programs take: GNU options parsed with getopt_long. --help and --version
// are answered at once, before anything else is opened; a usage error is told on standard error
// and ends the program with 64 (EX_USAGE), which no run-time error code of the programs uses, so a
// cron wrapper tells the two apart.
#include <optional>
#include <span>
#include <string>

namespace velbor {

// One option of a program besides -h/--help and -V/--version; none takes an argument.
struct ProgramOption {
  char short_name = '\0';
  const char* long_name = "";
  const char* help = "";  // its text in --help: lines after the first are indented by the caller
};

struct ProgramUsage {
  const char* name = "";  // "velbor": the name in every message, whatever argv[0] says
  std::span<const ProgramOption> options;
  const char* description = "";  // --help's lines between the usage line and the options
  const char* exit_status = "";  // --help's lines after the options
};

struct CommandLine {
  // Set when the command line has been answered (help, version, a usage error): end with it.
  std::optional<int> exit_status;
  std::string given;  // the short names of the options given, in order

  bool Has(char short_name) const { return given.find(short_name) != std::string::npos; }
};

// Parses argv. Help and version go to standard output (a failed write to it ends with 1, as a
// report that did not reach its reader); a usage error writes getopt's message and "Try 'NAME
// --help' for more information." to standard error.
CommandLine ParseCommandLine(int argc, char* argv[], const ProgramUsage& usage);

// What --help prints.
std::string HelpText(const ProgramUsage& usage);
// What --version prints: "NAME 3.60" (the project's version) and the notice line.
std::string VersionText(const ProgramUsage& usage);

}  // namespace velbor
