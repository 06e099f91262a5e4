#include "tool_command_line.hpp"

#include <getopt.h>
#include <sysexits.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace velbor::tools {

namespace {

// Where an option's help text starts in --help.
constexpr std::size_t kHelpColumn = 20;
// getopt_long's code for the option at index k of the list is kOptionCode + k: above every char.
constexpr int kOptionCode = 256;

const ToolOption kHelp{'h', "help", "show this help and exit"};

void AppendOption(std::string& text, const ToolOption& option) {
  std::string names = option.short_name != '\0' ? std::string("  -") + option.short_name + ", "
                                                : std::string("      ");
  names += std::string("--") + option.long_name;
  if (option.argument != nullptr) names += std::string("=") + option.argument;
  names.resize(std::max(names.size() + 2, kHelpColumn), ' ');
  text += names + option.help + '\n';
}

int TryHelp(const ToolUsage& usage) {
  std::fprintf(stderr, "Try '%s --help' for more information.\n", usage.name);
  return EX_USAGE;
}

// Writes the help to standard output; 1 when it did not get there (a closed pipe, a full disk),
// which says so on standard error.
int Answer(const ToolUsage& usage, const std::string& text) {
  const bool written = std::fwrite(text.data(), 1, text.size(), stdout) == text.size();
  if (std::fflush(stdout) == 0 && written) return 0;
  std::fprintf(stderr, "%s: write error: %s\n", usage.name, std::strerror(errno));
  return 1;
}

}  // namespace

bool ToolCommandLine::Has(std::string_view long_name) const {
  return std::any_of(given.begin(), given.end(),
                     [&](const auto& option) { return option.first == long_name; });
}

std::vector<std::string> ToolCommandLine::ArgumentsOf(std::string_view long_name) const {
  std::vector<std::string> arguments;
  for (const auto& [name, argument] : given) {
    if (name == long_name) arguments.push_back(argument);
  }
  return arguments;
}

std::string ToolHelpText(const ToolUsage& usage) {
  std::string text = std::string("Usage: ") + usage.name + " [OPTION]...";
  if (*usage.operands != '\0') text += std::string(" ") + usage.operands;
  text += std::string("\n") + usage.description + "\nOptions:\n";
  for (const ToolOption& option : usage.options) AppendOption(text, option);
  AppendOption(text, kHelp);
  return text + "\n" + usage.exit_status;
}

int ToolUsageError(const ToolUsage& usage, std::string_view complaint) {
  std::fprintf(stderr, "%s: %.*s\n", usage.name, static_cast<int>(complaint.size()),
               complaint.data());
  return TryHelp(usage);
}

ToolCommandLine ParseToolCommandLine(int argc, char* argv[], const ToolUsage& usage) {
  std::vector<ToolOption> all(usage.options.begin(), usage.options.end());
  all.push_back(kHelp);
  std::string short_names;
  std::vector<option> long_options;
  for (std::size_t index = 0; index < all.size(); ++index) {
    const ToolOption& each = all[index];
    const bool takes_argument = each.argument != nullptr;
    if (each.short_name != '\0')
      short_names += std::string(1, each.short_name) + (takes_argument ? ":" : "");
    long_options.push_back({each.long_name, takes_argument ? required_argument : no_argument,
                            nullptr, kOptionCode + static_cast<int>(index)});
  }
  long_options.push_back({nullptr, 0, nullptr, 0});

  // getopt names the tool by argv[0] in its messages: the tool's own name there, however it was
  // started. getopt may reorder this copy, never argv itself.
  std::vector<char*> args(argv, argv + argc);
  std::string name = usage.name;
  if (args.empty()) args.push_back(nullptr);
  args[0] = name.data();
  args.push_back(nullptr);
  optind = 0;
  opterr = 1;

  ToolCommandLine line;
  const int count = static_cast<int>(args.size()) - 1;
  for (int c; (c = getopt_long(count, args.data(), short_names.c_str(), long_options.data(),
                               nullptr)) != -1;) {
    if (c == '?') {
      line.exit_status = TryHelp(usage);
      return line;
    }
    // A short name comes back as itself, a long one as its code.
    std::size_t index = 0;
    if (c < kOptionCode) {
      while (all[index].short_name != c) ++index;
    } else {
      index = static_cast<std::size_t>(c - kOptionCode);
    }
    if (&all[index] == &all.back()) {
      line.exit_status = Answer(usage, ToolHelpText(usage));
      return line;
    }
    line.given.emplace_back(all[index].long_name, optarg != nullptr ? optarg : "");
  }
  line.operands.assign(args.begin() + optind, args.begin() + count);
  if (line.operands.size() < usage.operand_count) {
    line.exit_status = ToolUsageError(usage, std::string("missing operand ") + usage.operands);
  } else if (line.operands.size() > usage.operand_count) {
    line.exit_status =
        ToolUsageError(usage, "unexpected argument '" + line.operands[usage.operand_count] + "'");
  }
  return line;
}

}  // namespace velbor::tools
