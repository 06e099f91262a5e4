#include "program/options.hpp"

#include <getopt.h>
#include <sysexits.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

namespace velbor {

namespace {

constexpr const char* kNotice = "Copyright 2026 velbor maintainers. All rights reserved.";
// Where an option's help text starts in --help.
constexpr std::size_t kHelpColumn = 20;

const ProgramOption kHelp{'h', "help", "show this help and exit"};
const ProgramOption kVersion{'V', "version", "show the version and exit"};

void AppendOption(std::string& text, const ProgramOption& option) {
  std::string names = std::string("  -") + option.short_name + ", --" + option.long_name;
  names.resize(std::max(names.size() + 2, kHelpColumn), ' ');
  text += names;
  for (const char* c = option.help; *c != '\0'; ++c) {
    text += *c;
    if (*c == '\n') text.append(kHelpColumn, ' ');
  }
  text += '\n';
}

// Writes the whole text to standard output; 1 when it did not get there (a closed pipe, a full
// disk), which says so on standard error.
int Answer(const ProgramUsage& usage, const std::string& text) {
  const bool written = std::fwrite(text.data(), 1, text.size(), stdout) == text.size();
  if (std::fflush(stdout) == 0 && written) return 0;
  std::fprintf(stderr, "%s: write error: %s\n", usage.name, std::strerror(errno));
  return 1;
}

int UsageError(const ProgramUsage& usage) {
  std::fprintf(stderr, "Try '%s --help' for more information.\n", usage.name);
  return EX_USAGE;
}

}  // namespace

std::string HelpText(const ProgramUsage& usage) {
  std::string text =
      std::string("Usage: ") + usage.name + " [OPTION]...\n" + usage.description + "\nOptions:\n";
  for (const ProgramOption& option : usage.options) AppendOption(text, option);
  AppendOption(text, kHelp);
  AppendOption(text, kVersion);
  text += std::string("\n") + usage.exit_status + "\nFull documentation: man " + usage.name + "\n";
  return text;
}

std::string VersionText(const ProgramUsage& usage) {
  return std::string(usage.name) + " " VELBOR_VERSION "\n" + kNotice + "\n";
}

CommandLine ParseCommandLine(int argc, char* argv[], const ProgramUsage& usage) {
  std::vector<ProgramOption> all(usage.options.begin(), usage.options.end());
  all.push_back(kHelp);
  all.push_back(kVersion);
  std::string short_names;
  std::vector<option> long_options;
  for (const ProgramOption& each : all) {
    short_names += each.short_name;
    long_options.push_back({each.long_name, no_argument, nullptr, each.short_name});
  }
  long_options.push_back({nullptr, 0, nullptr, 0});

  // getopt names the program by argv[0] in its messages: the program's own name there, so they
  // read "velbor: ..." however it was started. getopt may reorder this copy, never argv itself.
  std::vector<char*> args(argv, argv + argc);
  std::string name = usage.name;
  if (args.empty()) args.push_back(nullptr);
  args[0] = name.data();
  args.push_back(nullptr);
  optind = 0;  // a fresh scan, also when a program is parsed twice in one process
  opterr = 1;

  CommandLine line;
  const int count = static_cast<int>(args.size()) - 1;
  for (int c; (c = getopt_long(count, args.data(), short_names.c_str(), long_options.data(),
                               nullptr)) != -1;) {
    if (c == 'h') {
      line.exit_status = Answer(usage, HelpText(usage));
      return line;
    }
    if (c == 'V') {
      line.exit_status = Answer(usage, VersionText(usage));
      return line;
    }
    if (c == '?') {
      line.exit_status = UsageError(usage);
      return line;
    }
    if (line.given.find(static_cast<char>(c)) == std::string::npos)
      line.given += static_cast<char>(c);
  }
  if (optind < count) {
    std::fprintf(stderr, "%s: unexpected argument '%s'\n", usage.name,
                 args[static_cast<std::size_t>(optind)]);
    line.exit_status = UsageError(usage);
  }
  return line;
}

}  // namespace velbor
