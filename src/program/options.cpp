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
// Where the options' help texts start in --help at the least; further right when a name is wider.
constexpr std::size_t kHelpColumn = 20;

const ProgramOption kHelp{'h', "help", "show this help and exit"};
const ProgramOption kVersion{'V', "version", "show the version and exit"};

// "  -C, --directory=DIR", or "      --name" for an option with a long name only.
std::string OptionNames(const ProgramOption& option) {
  std::string names = option.short_name != '\0' ? std::string("  -") + option.short_name + ", --"
                                                : std::string("      --");
  names += option.long_name;
  if (option.argument != nullptr) names += std::string("=") + option.argument;
  return names;
}

void AppendOption(std::string& text, const ProgramOption& option, std::size_t column) {
  std::string names = OptionNames(option);
  names.resize(column, ' ');
  text += names;
  for (const char* c = option.help; *c != '\0'; ++c) {
    text += *c;
    if (*c == '\n') text.append(column, ' ');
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

int UsageHint(const ProgramUsage& usage) {
  std::fprintf(stderr, "Try '%s --help' for more information.\n", usage.name);
  return EX_USAGE;
}

// getopt's value for an option: its short name, or a number above every character for one that
// has only a long name.
constexpr int kLongOnly = 256;
int OptionValue(const ProgramOption& option, std::size_t index) {
  return option.short_name != '\0' ? static_cast<unsigned char>(option.short_name)
                                   : kLongOnly + static_cast<int>(index);
}

// getopt's message for the first argument it refuses, over the arguments as `shown` has them
// (the option names are ASCII, so it refuses the same one).
void SayGetoptsWords(const std::vector<char*>& args, const std::string& short_names,
                     const std::vector<option>& long_options,
                     std::string (*shown)(std::string_view)) {
  std::vector<std::string> texts;
  texts.reserve(args.size());
  for (std::size_t i = 1; i + 1 < args.size(); ++i) {
    std::string text = shown(args[i]);
    // getopt names a short option by its byte: one of a character above ASCII as '?'.
    if (text.starts_with('-') && !text.starts_with("--")) {
      std::replace_if(
          text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; },
          '?');
    }
    texts.push_back(std::move(text));
  }
  std::vector<char*> shown_args = {args[0]};
  for (std::string& text : texts) shown_args.push_back(text.data());
  shown_args.push_back(nullptr);
  optind = 0;
  opterr = 1;
  const int count = static_cast<int>(shown_args.size()) - 1;
  for (int c = 0; c != '?' && c != -1;) {
    c = getopt_long(count, shown_args.data(), short_names.c_str(), long_options.data(), nullptr);
  }
}

}  // namespace

bool CommandLine::Has(std::string_view long_name) const {
  return std::any_of(given.begin(), given.end(),
                     [&](const auto& option) { return option.first == long_name; });
}

std::vector<std::string> CommandLine::ArgumentsOf(std::string_view long_name) const {
  std::vector<std::string> arguments;
  for (const auto& [name, argument] : given) {
    if (name == long_name) arguments.push_back(argument);
  }
  return arguments;
}

int UsageError(const ProgramUsage& usage, std::string_view complaint) {
  std::fprintf(stderr, "%s: %.*s\n", usage.name, static_cast<int>(complaint.size()),
               complaint.data());
  return UsageHint(usage);
}

std::string HelpText(const ProgramUsage& usage) {
  std::string text = std::string("Usage: ") + usage.name + " [OPTION]...";
  if (*usage.operands.names != '\0') text += std::string(" ") + usage.operands.names;
  text += std::string("\n") + usage.description + "\nOptions:\n";
  std::size_t column = kHelpColumn;
  for (const ProgramOption& option : usage.options) {
    column = std::max(column, OptionNames(option).size() + 2);
  }
  for (const ProgramOption& option : usage.options) AppendOption(text, option, column);
  AppendOption(text, kHelp, column);
  AppendOption(text, kVersion, column);
  if (*usage.details != '\0') text += std::string("\n") + usage.details;
  text += std::string("\n") + usage.exit_status;
  if (usage.manual_page) text += std::string("\nFull documentation: man ") + usage.name + "\n";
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
  for (std::size_t index = 0; index < all.size(); ++index) {
    const ProgramOption& each = all[index];
    const int takes = each.argument != nullptr ? required_argument : no_argument;
    if (each.short_name != '\0') {
      short_names += each.short_name;
      if (takes == required_argument) short_names += ':';
    }
    long_options.push_back({each.long_name, takes, nullptr, OptionValue(each, index)});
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
  // With a way to show the arguments getopt says nothing: a scan of them as shown says it.
  opterr = usage.shown == nullptr ? 1 : 0;
  for (int c; (c = getopt_long(count, args.data(), short_names.c_str(), long_options.data(),
                               nullptr)) != -1;) {
    if (c == '?') {  // an unknown option, a missing argument: getopt's words say what
      if (usage.shown != nullptr) {
        SayGetoptsWords(args, short_names, long_options, usage.shown);
      }
      line.exit_status = UsageHint(usage);
      return line;
    }
    const auto chosen = std::find_if(all.begin(), all.end(), [&](const ProgramOption& each) {
      return OptionValue(each, static_cast<std::size_t>(&each - all.data())) == c;
    });
    if (chosen == all.end()) continue;  // getopt gives only the values it was given
    if (chosen->short_name == 'h') {
      line.exit_status = Answer(usage, HelpText(usage));
      return line;
    }
    if (chosen->short_name == 'V') {
      line.exit_status = Answer(usage, VersionText(usage));
      return line;
    }
    line.given.emplace_back(chosen->long_name, chosen->argument != nullptr ? optarg : "");
  }
  line.operands.assign(args.begin() + optind, args.begin() + count);
  const ProgramOperands& operands = usage.operands;
  if (line.operands.size() < operands.least) {
    std::string complaint = "missing operand";
    if (*operands.names != '\0') complaint += std::string(" ") + operands.names;
    line.exit_status = UsageError(usage, complaint);
  } else if (line.operands.size() > operands.most) {
    const std::string& extra = line.operands[operands.most];
    line.exit_status = UsageError(
        usage, "unexpected argument '" + (usage.shown ? usage.shown(extra) : extra) + "'");
  }
  return line;
}

}  // namespace velbor
