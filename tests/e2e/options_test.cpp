// The command line of both built programs: --help and --version are answered before anything is
// opened (no screen, no file made or read), a usage error is told on standard error with 64, and
// --help and the manual page list the same exit codes.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>

#include "support/board_fixture.hpp"
#include "support/doc_screens.hpp"
#include "support/pty_screen.hpp"
#include "support/run_program.hpp"
#include "support/temp_dir.hpp"
#include "tree_snapshot.hpp"

namespace velbor::test {
namespace {

namespace fs = std::filesystem;

struct Program {
  const char* name;
  const char* path;
};
const Program kPrograms[] = {{"velbor", VELBOR_BINARY}, {"velborcf", VELBORCF_BINARY}};

std::string Version(const Program& program) {
  return std::string(program.name) +
         " 3.60\nCopyright 2026 velbor maintainers. All rights reserved.\n";
}

// The exit codes --help lists: lines "  64   usage error" after "Exit status:".
std::set<int> CodesInHelp(const std::string& help) {
  std::set<int> codes;
  std::istringstream lines(help.substr(help.find("Exit status:")));
  for (std::string line; std::getline(lines, line);) {
    if (line.starts_with("  ") && line.size() > 2 && std::isdigit(line[2])) {
      codes.insert(std::stoi(line.substr(2)));
    }
  }
  return codes;
}

// The exit codes of a manual page's EXIT STATUS section: ".B 64" on the line after ".TP".
std::set<int> CodesInManual(const std::string& section) {
  std::set<int> codes;
  std::istringstream lines(section);
  bool after_tp = false;
  for (std::string line; std::getline(lines, line);) {
    if (after_tp && line.starts_with(".B ")) codes.insert(std::stoi(line.substr(3)));
    after_tp = line.starts_with(".TP");
  }
  return codes;
}

std::string ManualSection(const std::string& page, const std::string& section) {
  const std::string text = SourceText("docs/man/" + page);
  const std::size_t start = text.find(".SH " + section + "\n");
  if (start == std::string::npos) return "";
  return text.substr(start, text.find("\n.SH ", start + 1) - start);
}

TEST(Options, help_and_version_answer_at_once_and_leave_the_directory_as_it_was) {
  struct Case {
    const char* argument;
    bool help;
  };
  const Case cases[] = {{"-h", true},  {"--help", true},     {"--he", true},
                        {"-V", false}, {"--version", false}, {"-Vq", false}};
  for (const Program& program : kPrograms) {
    for (const Case& c : cases) {
      const std::string what = std::string(program.name) + " " + c.argument;
      const TempDir dir;
      const ProgramResult run = RunProgramWith({program.path, c.argument}, dir.path());
      EXPECT_EQ(run.exit_code, 0) << what;
      EXPECT_EQ(run.errors, "") << what;
      if (c.help) {
        EXPECT_TRUE(
            run.output.starts_with("Usage: " + std::string(program.name) + " [OPTION]...\n"))
            << what << ": " << run.output;
        EXPECT_TRUE(
            run.output.ends_with("Full documentation: man " + std::string(program.name) + "\n"))
            << what;
        EXPECT_NE(run.output.find("\n  -h, --help "), std::string::npos) << what;
        EXPECT_NE(run.output.find("\n  -V, --version "), std::string::npos) << what;
      } else {
        EXPECT_EQ(run.output, Version(program)) << what;
      }
      // velborcf --help makes no velbor.cfg, velbor reads none: nothing is left behind.
      EXPECT_TRUE(fs::is_empty(dir.path())) << what;
    }
  }
}

TEST(Options, velbor_help_names_its_options_in_80_columns) {
  const TempDir dir;
  const ProgramResult run = RunProgramWith({VELBOR_BINARY, "--help"}, dir.path());
  EXPECT_NE(run.output.find("\n  -n, --dry-run "), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("\n  -q, --quiet "), std::string::npos) << run.output;
  // The options a sysop reaches for from cron and before changing a level, with examples.
  for (const char* line :
       {"\n  -l, --list ", "\n      --ratio-level=N ", "\n      --downgrade-level=N ",
        "\n      --upgrade-level=N ", "\n      --ratio-table ", "\n  velbor -n --ratio-level=12 ",
        "\n  velbor --ratio-table ", "\n  15 3 * * * cd /srv/bbs && velbor -q --list\n",
        "\n      --undo ", "\n  velbor --undo -n "}) {
    EXPECT_NE(run.output.find(line), std::string::npos) << line << "\n" << run.output;
  }
  std::istringstream lines(run.output);
  for (std::string line; std::getline(lines, line);) EXPECT_LE(line.size(), 80u) << line;
}

TEST(Options, help_and_the_manual_page_list_the_same_exit_codes) {
  for (const Program& program : kPrograms) {
    const TempDir dir;
    const ProgramResult run = RunProgramWith({program.path, "--help"}, dir.path());
    const std::set<int> in_help = CodesInHelp(run.output);
    const std::string manual = ManualSection(std::string(program.name) + ".1", "EXIT STATUS");
    EXPECT_EQ(in_help, CodesInManual(manual)) << program.name;
    for (int code : {0, 1, 64, 255}) EXPECT_EQ(in_help.count(code), 1u) << program.name << code;
  }
}

// Past the file-size limit the answer is a write error, told and ended with 1, not a death by
// SIGXFSZ; nothing but the empty file the shell made is left.
TEST(Options, help_past_the_file_size_limit_is_a_write_error) {
  for (const Program& program : kPrograms) {
    const TempDir dir;
    const ProgramResult run = RunProgramWith(
        {"/bin/sh", "-c", "ulimit -f 0; exec \"$0\" --help > help.txt", program.path}, dir.path());
    EXPECT_EQ(run.exit_code, 1) << program.name;
    EXPECT_EQ(run.errors, std::string(program.name) + ": write error: File too large\n");
    EXPECT_EQ(dir.ReadText("help.txt"), "") << program.name;
  }
}

// The program started in a directory that a shell removed under it, with `arguments`.
// `pwd`: the shell's step that leaves PWD for the program ("export PWD=..." as bash does, or
// "unset PWD").
ProgramResult RunInRemovedDirectory(const std::string& program, const std::string& arguments,
                                    const std::string& pwd = "export PWD=\"$1\"") {
  const TempDir parent;
  parent.MakeDir("gone");
  return RunProgramWith(
      {"/bin/sh", "-c", "cd \"$1\" && rmdir \"$1\" && " + pwd + " && exec \"$2\" " + arguments,
       "sh", parent.Join("gone"), program},
      parent.path());
}

// A directory that is gone, or that the program may not list: the answer needs neither.
TEST(Options, help_is_answered_in_a_directory_gone_or_not_readable) {
  for (const Program& program : kPrograms) {
    const ProgramResult in_gone = RunInRemovedDirectory(program.path, "--help");
    EXPECT_EQ(in_gone.exit_code, 0) << program.name << in_gone.errors;
    EXPECT_TRUE(in_gone.output.starts_with("Usage: ")) << program.name;

    // Writable and searchable, but not readable: whatever it made there would stay behind.
    const TempDir unreadable;
    std::vector<std::string> argv{program.path, "--version"};
    if (::geteuid() == 0) {
      // Root lists whatever the bits say: run as nobody, for whom the directory is write-only.
      argv.insert(argv.begin(),
                  {"/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"});
      fs::permissions(unreadable.path(), static_cast<fs::perms>(0333));
    } else {
      fs::permissions(unreadable.path(), static_cast<fs::perms>(0300));
    }
    const ProgramResult in_unreadable = RunProgramWith(argv, unreadable.path());
    fs::permissions(unreadable.path(), fs::perms::owner_all);
    EXPECT_EQ(in_unreadable.exit_code, 0) << program.name << in_unreadable.errors;
    EXPECT_EQ(in_unreadable.output, Version(program));
    EXPECT_TRUE(fs::is_empty(unreadable.path())) << program.name;
  }
}

// A run started in a directory that has been removed finds no path to start from: it says so,
// with the path the shell's PWD still names and the way on, and ends with 3 (path not found),
// before any screen.
TEST(Options, a_run_in_a_directory_gone_says_so_and_ends_with_3) {
  for (const Program& program : kPrograms) {
    const std::string name(program.name);
    const TempDir parent;  // where RunInRemovedDirectory's "gone" stood, by its spelling
    const ProgramResult run = RunInRemovedDirectory(program.path, "");
    EXPECT_EQ(run.exit_code, 3) << name << run.errors;
    EXPECT_EQ(run.output, "") << name;
    const std::string said_start = name + ": the start directory (PWD=/";
    EXPECT_TRUE(run.errors.starts_with(said_start)) << run.errors;
    const std::size_t end = run.errors.find(')');
    const std::string gone = run.errors.substr(said_start.size() - 1, end - said_start.size() + 1);
    EXPECT_TRUE(gone.ends_with("/gone")) << run.errors;
    EXPECT_EQ(run.errors, said_start + gone.substr(1) +
                              ") was removed, or made anew, since the shell entered it: cd " +
                              gone + " again, or run " + name + " -C " + gone + "\n");

    const ProgramResult without_pwd = RunInRemovedDirectory(program.path, "", "unset PWD");
    EXPECT_EQ(without_pwd.exit_code, 3) << name << without_pwd.errors;
    EXPECT_EQ(without_pwd.errors, name +
                                      ": the start directory was removed: cd into the board's "
                                      "directory again, or run " +
                                      name + " -C DIR\n");
  }
}

// -C DIR runs as though started in DIR: velbor.cfg and dosdevices/ are DIR's, and the directory the
// program was started in is left as it was. Each -C is taken from the one before, as make's is.
TEST(Options, directory_option_runs_as_if_started_there) {
  struct Case {
    const char* name;
    std::vector<std::string> arguments;  // "BOARD" stands for the board's start directory
    int exit_code;
    const char* errors;  // after "velbor: "; nullptr for none
  };
  const Case cases[] = {
      {"short", {"-n", "-C", "BOARD"}, 0, nullptr},
      {"long", {"-n", "--directory=BOARD"}, 0, nullptr},
      {"joined", {"-nCBOARD"}, 0, nullptr},
      {"relative_to_the_one_before", {"-n", "-C", "BOARD/..", "-C", "BOARD_NAME"}, 0, nullptr},
      {"missing",
       {"-n", "-C", "BOARD/nowhere"},
       3,
       "cannot change to 'BOARD/nowhere' (-C): No such file or directory"},
      {"a_file",
       {"-n", "-C", "BOARD/velbor.cfg"},
       3,
       "cannot change to 'BOARD/velbor.cfg' (-C): Not a directory"},
  };
  for (const Case& c : cases) {
    BoardFixture board({{"Leech", 30, 1, 99}});
    const fs::path board_dir(board.start_dir());
    const auto expand = [&](std::string text) {
      for (const auto& [mark, value] :
           {std::pair<std::string, std::string>{"BOARD_NAME", board_dir.filename().string()},
            {"BOARD", board_dir.string()}}) {
        for (std::size_t at; (at = text.find(mark)) != std::string::npos;) {
          text.replace(at, mark.size(), value);
        }
      }
      return text;
    };
    std::vector<std::string> argv{VELBOR_BINARY};
    for (const std::string& argument : c.arguments) argv.push_back(expand(argument));
    const TempDir elsewhere;
    const TreeSnapshot before = SnapshotOf(board.start_dir());
    const ProgramResult run = RunProgramWith(argv, elsewhere.path());
    EXPECT_EQ(run.exit_code, c.exit_code) << c.name << run.errors;
    if (c.errors != nullptr) {
      EXPECT_EQ(run.errors, "velbor: " + expand(c.errors) + "\n") << c.name;
      EXPECT_EQ(run.output, "") << c.name;
    } else {
      EXPECT_EQ(run.errors, "") << c.name;
      EXPECT_NE(run.output.find("Leech Was Downgraded to a..: 9\n"), std::string::npos)
          << c.name << run.output;
    }
    EXPECT_TRUE(fs::is_empty(elsewhere.path())) << c.name;
    EXPECT_EQ(SnapshotOf(board.start_dir()), before) << c.name;
  }
}

TEST(Options, velborcf_directory_option_edits_the_velbor_cfg_there) {
  const TempDir board;
  const TempDir elsewhere;
  // Headless: the keys come from standard input. y makes velbor.cfg, q leaves the menu.
  const ProgramResult run =
      RunProgramWith({VELBORCF_BINARY, "-C", board.path()}, elsewhere.path(), "y\nq");
  EXPECT_EQ(run.exit_code, 0) << run.errors << run.output;
  EXPECT_EQ(board.ReadFile("velbor.cfg").size(), 53u);
  EXPECT_TRUE(fs::is_empty(elsewhere.path()));
}

// On a terminal: the text and nothing else, no logo, no screen, the terminal's modes untouched.
TEST(Options, help_on_a_terminal_is_plain_text) {
  for (const Program& program : kPrograms) {
    const TempDir dir;
    PtyProgram pty_program;
    pty_program.argv = {program.path, "--help"};
    pty_program.cwd = dir.path();
    pty_program.rows = 96;  // the whole text, none of it scrolled away
    PtyScreen pty(pty_program);
    const auto status = pty.WaitForExit();
    ASSERT_TRUE(status.has_value()) << pty.screen().Dump();
    EXPECT_EQ(status->code, 0);
    EXPECT_TRUE(
        pty.screen().RowText(1).starts_with("Usage: " + std::string(program.name) + " [OPTION]..."))
        << pty.screen().Dump();
    EXPECT_FALSE(pty.screen().Contains("\u2593")) << pty.screen().Dump();  // the shade of a screen
    EXPECT_TRUE(fs::is_empty(dir.path()));
  }
}

TEST(Options, usage_errors_say_so_on_standard_error_open_nothing_and_exit_64) {
  struct Case {
    std::vector<std::string> arguments;
    const char* message;  // after "NAME: "; nullptr where the program takes the option
  };
  const Case cases[] = {
      {{"--bogus"}, "unrecognized option '--bogus'"},
      {{"-x"}, "invalid option -- 'x'"},
      {{"now"}, "unexpected argument 'now'"},
      {{"--help=now"}, "option '--help' doesn't allow an argument"},
      {{"--", "--help"}, "unexpected argument '--help'"},
      {{"-n", "now"}, nullptr},
  };
  for (const Program& program : kPrograms) {
    for (const Case& c : cases) {
      std::vector<std::string> argv{program.path};
      argv.insert(argv.end(), c.arguments.begin(), c.arguments.end());
      const std::string what = std::string(program.name) + " " + c.arguments.front();
      const bool velbor = std::string(program.name) == "velbor";
      // velbor takes -n; velborcf knows no such option.
      const std::string message =
          c.message != nullptr ? c.message
                               : (velbor ? "unexpected argument 'now'" : "invalid option -- 'n'");
      BoardFixture board({{"Leech", 30, 1, 99}});
      const TreeSnapshot before = SnapshotOf(board.start_dir());
      const ProgramResult run = RunProgramWith(argv, board.start_dir());
      EXPECT_EQ(run.exit_code, 64) << what;
      EXPECT_EQ(run.output, "") << what;
      EXPECT_EQ(run.errors, std::string(program.name) + ": " + message + "\nTry '" + program.name +
                                " --help' for more information.\n")
          << what;
      EXPECT_EQ(SnapshotOf(board.start_dir()), before) << what;
    }
  }
}

}  // namespace
}  // namespace velbor::test
