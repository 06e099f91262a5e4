// The command line of every tool, benchmark and shell script beside the programs, run as built:
// -h and --help print the usage and exit 0, the built ones answer -V and --version as the programs
// do, an unknown option, a missing or extra operand is told on standard error with 64, and in none
// of these cases is anything made. The shell scripts run with nothing on PATH but dirname (how they
// find their command-line helper), so one that went on past its command line would fail at its
// first other command, having made nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "checker/user_record.hpp"
#include "support/run_program.hpp"
#include "support/temp_dir.hpp"

namespace velbor::test {
namespace {

namespace fs = std::filesystem;

struct Tool {
  std::string name;                   // as in its messages
  std::vector<std::string> command;   // what starts it, before its arguments
  std::vector<std::string> operands;  // as many as it takes; names inside the scratch directory
  std::size_t required = 0;           // how many of them it needs
  bool script = false;
};

std::string Source(const std::string& relative) {
  return std::string(VELBOR_SOURCE_DIR) + "/" + relative;
}

Tool Script(const std::string& relative, std::vector<std::string> operands, std::size_t required) {
  return {Source(relative), {"/bin/bash", Source(relative)}, std::move(operands), required, true};
}

std::vector<Tool> Tools() {
  std::vector<Tool> tools = {
      {"make_demo_board", {MAKE_DEMO_BOARD_BINARY}, {"board"}, 1},
      {"logo_png", {LOGO_PNG_BINARY}, {"logo.png"}, 1},
      {"board_peer", {BOARD_PEER_BINARY}, {"SFUSERS.DAT"}, 1},
      Script("scripts/demo.sh", {}, 0),
      Script("scripts/fuzz.sh", {}, 0),
      Script("scripts/install-deps.sh", {}, 0),
      Script("scripts/lint.sh", {}, 0),
      Script("scripts/test-all.sh", {}, 0),
      Script("docs/capture-screens.sh", {"build"}, 0),
      Script("docs/examples/logrotate_test.sh", {"velbor", "make_demo_board"}, 2),
      Script("bench/measure.sh", {"build"}, 1),
      Script("bench/terminal_vs_headless.sh", {"build"}, 1),
      Script("packaging/package_test.sh", {"build", "make_demo_board", "cpack"}, 3),
  };
#ifdef PASS_BENCHMARK_BINARY
  tools.push_back({"pass_benchmark", {PASS_BENCHMARK_BINARY}, {}, 0});
#endif
  return tools;
}

// A PATH that holds dirname alone.
class DirnameOnly {
 public:
  DirnameOnly() { fs::create_symlink("/usr/bin/dirname", bin_.Join("dirname")); }
  std::string setting() const { return "PATH=" + bin_.path(); }

 private:
  TempDir bin_;
};

ProgramResult RunTool(const Tool& tool, const std::vector<std::string>& arguments,
                      const std::string& directory, const DirnameOnly& path) {
  std::vector<std::string> argv = tool.command;
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  return RunProgramWith(
      argv, directory, {},
      tool.script ? std::vector<std::string>{path.setting()} : std::vector<std::string>{});
}

std::vector<std::string> Plus(std::vector<std::string> arguments, const std::string& more) {
  arguments.push_back(more);
  return arguments;
}

TEST(ToolOptions, help_prints_the_usage_and_makes_nothing) {
  const DirnameOnly path;
  for (const Tool& tool : Tools()) {
    // With its operands too: the help is all it does.
    for (const auto& arguments :
         {std::vector<std::string>{"-h"}, std::vector<std::string>{"--help"},
          Plus(tool.operands, "--help")}) {
      const std::string what = tool.name + " " + arguments.back();
      const TempDir dir;
      const ProgramResult run = RunTool(tool, arguments, dir.path(), path);
      EXPECT_EQ(run.exit_code, 0) << what << ": " << run.errors;
      EXPECT_EQ(run.errors, "") << what;
      EXPECT_TRUE(run.output.starts_with("Usage: ")) << what << ": " << run.output;
      if (!tool.script) {
        EXPECT_NE(run.output.find("\n  -V, --version "), std::string::npos) << what;
      }
      EXPECT_TRUE(fs::is_empty(dir.path())) << what;
    }
  }
}

// The built ones parse their command lines as the programs do, and so tell their version alike.
TEST(ToolOptions, built_tools_tell_their_version_and_make_nothing) {
  const DirnameOnly path;
  for (const Tool& tool : Tools()) {
    if (tool.script) continue;
    for (const auto& arguments :
         {std::vector<std::string>{"-V"}, std::vector<std::string>{"--version"},
          std::vector<std::string>{"--vers"}, Plus(tool.operands, "-V")}) {
      const std::string what =
          tool.name + " " + arguments.back() + (arguments.size() > 1 ? " after operands" : "");
      const TempDir dir;
      const ProgramResult run = RunTool(tool, arguments, dir.path(), path);
      EXPECT_EQ(run.exit_code, 0) << what << ": " << run.errors;
      EXPECT_EQ(run.errors, "") << what;
      EXPECT_EQ(run.output,
                tool.name + " 3.60\nCopyright 2026 velbor maintainers. All rights reserved.\n")
          << what;
      EXPECT_TRUE(fs::is_empty(dir.path())) << what;
    }
  }
}

TEST(ToolOptions, usage_errors_say_so_on_standard_error_make_nothing_and_exit_64) {
  struct Case {
    std::string label;
    std::vector<std::string> arguments;
    std::string message;  // what standard error begins with, after "NAME: "
  };
  const DirnameOnly path;
  for (const Tool& tool : Tools()) {
    std::vector<Case> cases = {
        {"unknown option", {"--bogus"}, "unrecognized option '--bogus'"},
        {"unknown option and operands", Plus(tool.operands, "--bogus"),
         "unrecognized option '--bogus'"},
        {"extra operand", Plus(tool.operands, "extra"), "unexpected argument 'extra'"},
        {"operand after --", {"--", "--help", "a", "b", "c"}, "unexpected argument '"},
    };
    if (tool.required > 0) cases.push_back({"no operand", {}, "missing operand"});
    for (const Case& c : cases) {
      const std::string what = tool.name + ": " + c.label;
      const TempDir dir;
      const ProgramResult run = RunTool(tool, c.arguments, dir.path(), path);
      EXPECT_EQ(run.exit_code, 64) << what << ": " << run.errors;
      EXPECT_EQ(run.output, "") << what;
      // Scripts name themselves as they were started: by their path.
      EXPECT_TRUE(run.errors.starts_with(tool.name + ": " + c.message))
          << what << ": " << run.errors;
      EXPECT_TRUE(run.errors.ends_with("\nTry '" + tool.name + " --help' for more information.\n"))
          << what << ": " << run.errors;
      EXPECT_TRUE(fs::is_empty(dir.path())) << what;
    }
  }
}

// A script added to the tree gets its row above: every one of them that takes arguments is there.
TEST(ToolOptions, every_shell_script_is_in_the_table) {
  std::set<std::string> listed;
  for (const Tool& tool : Tools()) {
    if (tool.script) listed.insert(tool.name);
  }
  for (const char* folder : {"scripts", "docs", "docs/examples", "bench", "packaging"}) {
    for (const fs::directory_entry& entry : fs::directory_iterator(Source(folder))) {
      if (entry.path().extension() != ".sh") continue;
      EXPECT_EQ(listed.count(entry.path().string()), 1u) << entry.path();
    }
  }
}

TEST(ToolOptions, make_demo_board_takes_a_user_count_from_0_to_32767) {
  struct Case {
    std::string users;
    int exit_code;
    std::size_t records;
  };
  const Case cases[] = {
      {"0", 0, 0},      {"5", 0, 5},    {"100", 0, 100}, {"abc", 64, 0}, {"-1", 64, 0},
      {"32768", 64, 0}, {"12x", 64, 0}, {"", 64, 0},     {"+3", 64, 0},
  };
  for (const Case& c : cases) {
    for (const std::string& form : {"--users=" + c.users, "-u" + c.users}) {
      const TempDir dir;
      const ProgramResult run = RunProgramWith({MAKE_DEMO_BOARD_BINARY, form, "board"}, dir.path());
      EXPECT_EQ(run.exit_code, c.exit_code) << form << ": " << run.errors;
      if (c.exit_code != 0) {
        EXPECT_TRUE(run.errors.starts_with("make_demo_board: ")) << form << ": " << run.errors;
        EXPECT_TRUE(fs::is_empty(dir.path())) << form;
        continue;
      }
      EXPECT_EQ(fs::file_size(dir.Join("board/drive-d/SF/WORK/SFUSERS.DAT")),
                c.records * checker::UserRecord::kSize)
          << form;
      EXPECT_EQ(run.output, "demo board with " + std::to_string(c.records) + " users in " +
                                dir.Join("board") + "\n");
    }
  }
}

}  // namespace
}  // namespace velbor::test
