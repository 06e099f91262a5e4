// The bash completion of both programs: sourced into bash, each command line's last word completed
// as readline replaces it (after '=' only the value); in an interactive bash in tmux, Tab as a
// sysop presses it, with the file sourced by hand and as bash-completion loads it from where
// `cmake --install` put it.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "editor/config_fields.hpp"
#include "support/run_program.hpp"
#include "support/temp_dir.hpp"
#include "tmux_shell.hpp"

namespace velbor::test {
namespace {

namespace fs = std::filesystem;

constexpr const char* kCompletion = VELBOR_SOURCE_DIR "/completion/velbor";

// A board's directory to complete -C in: board/, board/sf/ and dosdevices/.
void MakeDirectories(const TempDir& dir) {
  dir.MakeDir("board/sf");
  dir.MakeDir("dosdevices");
  dir.WriteText("velbor.cfg", "");
}

// What the function that `complete` registered for the line's command answers for the line, with
// the cursor at its end, as bash calls it: sorted.
std::vector<std::string> Completions(const std::string& line, const std::string& dir) {
  const ProgramResult run = RunProgramWith(
      {"/bin/bash", "--norc", "--noprofile", "-c",
       "source \"$1\" || exit 1\n"
       "COMP_LINE=$2 COMP_POINT=${#2}\n"
       "function=$(complete -p \"${2%% *}\" | sed -n 's/.* -F \\([^ ]*\\) .*/\\1/p')\n"
       "[ -n \"$function\" ] || exit 2\n"
       "\"$function\"\n"
       "printf '%s\\n' \"${COMPREPLY[@]}\"\n",
       "bash", kCompletion, line},
      dir);
  EXPECT_EQ(run.exit_code, 0) << line << ": " << run.errors;
  EXPECT_EQ(run.errors, "") << line;
  std::vector<std::string> words;
  std::istringstream lines(run.output);
  for (std::string word; std::getline(lines, word);) {
    if (!word.empty()) words.push_back(word);
  }
  std::sort(words.begin(), words.end());
  return words;
}

TEST(Completion, completes_options_directories_and_setting_names) {
  struct Case {
    std::string line;
    std::vector<std::string> words;  // sorted
  };
  const std::vector<std::string> velborcf_options = {
      "--check", "--codepage=", "--create",  "--directory=", "--help", "--json", "--set",
      "--show",  "--user=",     "--version", "-C",           "-V",     "-h",     "-u"};
  const Case cases[] = {
      {"velbor --dr", {"--dry-run"}},
      {"velbor --ra", {"--ratio-level=", "--ratio-table"}},
      {"velbor --do", {"--downgrade-level="}},
      {"velbor -",
       {"--codepage=",
        "--directory=",
        "--downgrade-level=",
        "--dry-run",
        "--explain=",
        "--help",
        "--json",
        "--list",
        "--quiet",
        "--ratio-level=",
        "--ratio-table",
        "--undo",
        "--upgrade-level=",
        "--user=",
        "--version",
        "-C",
        "-V",
        "-h",
        "-l",
        "-n",
        "-q",
        "-u"}},
      {"velbor --ex", {"--explain="}},
      {"velbor --explain=", {}},          // the name is the sysop's own
      {"velbor --ratio-level=", {}},      // the level is the sysop's own
      {"velbor --user=nob", {"nobody"}},  // readline replaces what stands behind '='
      {"velbor -u roo", {"root"}},
      {"velborcf --show -u nob", {"nobody"}},
      {"velbor --set", {}},
      {"velbor -C bo", {"board/"}},
      {"velbor -C board/", {"board/sf/"}},
      {"velbor -n -C ", {"board/", "dosdevices/"}},
      {"velbor --directory=bo", {"board/"}},  // readline replaces what stands behind '='
      {"velbor --directory=", {"board/", "dosdevices/"}},
      {"velbor -Cbo", {"-Cboard/"}},
      {"velborcf ", velborcf_options},
      {"velborcf --s", {"--set", "--show"}},
      {"velborcf --cr", {"--create"}},
      {"velborcf --ch", {"--check"}},
      {"velborcf --co", {"--codepage="}},
      {"velborcf -C bo", {"board/"}},
      {"velborcf --set rat", {"ratio-level="}},
      {"velborcf --set u",
       {"unaffected-level-1=", "unaffected-level-2=", "unaffected-level-3=", "unaffected-level-4=",
        "unaffected-level-5=", "upgrade-level="}},
      {"velborcf --set ",
       {"data-path=", "downgrade-level=", "ratio-level=", "unaffected-level-1=",
        "unaffected-level-2=", "unaffected-level-3=", "unaffected-level-4=", "unaffected-level-5=",
        "upgrade-level=", "work-path="}},
      {"velborcf --set ratio-level=12 w", {"work-path="}},
      {"velborcf --set ratio-level=1", {}},
      {"velborcf --set work-path=d:", {}},
      {"velborcf --set --sh", {"--show"}},
      {"velborcf rat", {}},  // a name only after --set
  };
  const TempDir dir;
  MakeDirectories(dir);
  for (const Case& c : cases) EXPECT_EQ(Completions(c.line, dir.path()), c.words) << c.line;
}

// The options a program's --help lists, as the completion offers them: "-n", "--dry-run",
// "--directory=" for one that takes an argument.
std::vector<std::string> OptionsInHelp(const char* program) {
  const TempDir dir;
  const ProgramResult run = RunProgramWith({program, "--help"}, dir.path());
  std::vector<std::string> options;
  // The lines from "Options:" to the blank line after them.
  const std::size_t start = run.output.find("Options:\n");
  std::istringstream lines(run.output.substr(start, run.output.find("\n\n", start) - start));
  for (std::string line; std::getline(lines, line);) {
    if (line.starts_with("  -") && line[3] != '-') options.push_back(line.substr(2, 2));
    const std::size_t long_name = line.find("--");
    if (long_name == std::string::npos || !line.starts_with("  ")) continue;
    const std::size_t end = line.find_first_of(" =", long_name);
    options.push_back(line.substr(long_name, end - long_name) + (line[end] == '=' ? "=" : ""));
  }
  std::sort(options.begin(), options.end());
  return options;
}

// Every option --help lists and every setting --set takes, named once in the programs.
TEST(Completion, offers_every_option_of_help_and_every_setting) {
  const TempDir dir;
  for (const auto& [program, line] :
       {std::pair{VELBOR_BINARY, "velbor -"}, std::pair{VELBORCF_BINARY, "velborcf -"}}) {
    const std::vector<std::string> offered = Completions(line, dir.path());
    const std::vector<std::string> listed = OptionsInHelp(program);
    ASSERT_GE(listed.size(), 4u) << program;
    EXPECT_TRUE(std::includes(offered.begin(), offered.end(), listed.begin(), listed.end()))
        << program << ": --help lists options the completion does not offer: "
        << ::testing::PrintToString(listed) << " in " << ::testing::PrintToString(offered);
  }
  std::vector<std::string> names;
  for (const editor::ConfigField& field : editor::kConfigFields) {
    names.push_back(std::string(field.name) + "=");
  }
  std::sort(names.begin(), names.end());
  EXPECT_EQ(Completions("velborcf --set ", dir.path()), names);
}

// The line the shell's prompt row shows once it has settled after `typed` and Tab.
std::string AfterTab(TmuxShell& shell, const std::string& typed, const std::string& expected) {
  TmuxWindow& window = shell.window();
  window.Type(typed);
  window.SendKey("Tab");
  std::string shown;
  window.WaitUntil([&](const TmuxWindow& w) {
    const std::vector<std::string> rows = w.Rows();
    shown = rows.empty() ? "" : rows.back();
    return shown == "$ " + expected;
  });
  window.SendKey("C-u");  // the line goes, nothing runs
  window.WaitUntil([](const TmuxWindow& w) { return w.Rows().back() == "$"; });
  return shown.substr(std::min<std::size_t>(shown.size(), 2));
}

struct TabCase {
  std::string typed;
  std::string expected;  // the line after Tab; the cursor behind it
};

const TabCase kTabCases[] = {
    {"velborcf --set rat", "velborcf --set ratio-level="},  // no blank behind '='
    {"velborcf --set ratio-level=12 work-p", "velborcf --set ratio-level=12 work-path="},
    {"velborcf --cr", "velborcf --create"},
    {"velbor --directory=bo", "velbor --directory=board/"},
    {"velbor -C board/s", "velbor -C board/sf/"},
};

TEST(CompletionTmux, tab_completes_in_an_interactive_bash) {
  if (!TmuxWindow::Available()) GTEST_SKIP() << "tmux cannot be run here";
  const TempDir dir;
  MakeDirectories(dir);
  TmuxShell shell(dir.path(), 100, 10);
  shell.Run(std::string("source '") + kCompletion + "'; clear");
  shell.window().WaitUntil(
      [](const TmuxWindow& w) { return w.Rows() == std::vector<std::string>{"$"}; });
  for (const TabCase& c : kTabCases) {
    EXPECT_EQ(AfterTab(shell, c.typed, c.expected), c.expected) << shell.window().Dump();
  }
  // A blank behind a whole option, none behind a directory or a NAME=.
  shell.window().Type("velbor --dry");
  shell.window().SendKey("Tab");
  EXPECT_TRUE(shell.window().WaitUntil([](const TmuxWindow& w) {
    return w.Rows().back() == "$ velbor --dry-run" && w.CursorColumn() == 20;
  })) << shell.window().Dump()
      << shell.window().CursorColumn();
}

// Installed as `cmake --install` installs it, bash-completion finds the completion by the command's
// name in share/bash-completion/completions of a directory of XDG_DATA_DIRS (the default holds
// /usr/local/share and /usr/share): velborcf's through the link to velbor's file.
TEST(CompletionTmux, bash_completion_loads_it_where_cmake_installs_it) {
  if (!TmuxWindow::Available()) GTEST_SKIP() << "tmux cannot be run here";
  const char* loader = "/usr/share/bash-completion/bash_completion";
  if (!fs::exists(loader)) GTEST_SKIP() << "bash-completion is not installed";
  const TempDir prefix;
  // The completion's part of `cmake --install`: its folder's install script, which leaves the
  // build tree as it is (no install manifest written there).
  const ProgramResult install =
      RunProgramWith({CMAKE_COMMAND, "-DCMAKE_INSTALL_PREFIX=" + prefix.path(), "-P",
                      VELBOR_BINARY_DIR "/completion/cmake_install.cmake"},
                     prefix.path());
  ASSERT_EQ(install.exit_code, 0) << install.output << install.errors;
  const std::string completions = prefix.Join("share/bash-completion/completions");
  EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(completions + "/velbor")));
  EXPECT_TRUE(fs::is_symlink(completions + "/velborcf"));
  EXPECT_EQ(fs::read_symlink(completions + "/velborcf"), "velbor");

  const TempDir dir;
  MakeDirectories(dir);
  TmuxShell shell(dir.path(), 100, 10);
  shell.Run("export XDG_DATA_DIRS='" + prefix.Join("share") + "'; source " + loader + "; clear");
  shell.window().WaitUntil(
      [](const TmuxWindow& w) { return w.Rows() == std::vector<std::string>{"$"}; });
  EXPECT_EQ(AfterTab(shell, "velborcf --set dat", "velborcf --set data-path="),
            "velborcf --set data-path=")
      << shell.window().Dump();
  EXPECT_EQ(AfterTab(shell, "velbor --ratio-t", "velbor --ratio-table"), "velbor --ratio-table")
      << shell.window().Dump();
}

}  // namespace
}  // namespace velbor::test
