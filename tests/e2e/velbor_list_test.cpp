// The built velbor's --list on boards on disk: each change line on standard output as the log
// got it, once it is logged; from cron with -q all a clean run prints; in the transcript's order
// without -q; under the cleared screen on a terminal; and a list that cannot be written, to a
// full disk or a reader gone, never stops the pass.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "checker/activity_log.hpp"
#include "clock/clock.hpp"
#include "log_lines.hpp"
#include "support/board_fixture.hpp"
#include "support/pty_screen.hpp"
#include "support/run_program.hpp"

namespace velbor::test {
namespace {

using namespace velbor::checker;

// Downgrades, upgrades, an exempt user and users left alone; a name with control bytes (the log
// writes them as '?') and an empty one.
const std::vector<UserSpec> kUsers = {
    {"Alice", 30, 10, 50},     {"Bob Leech", 30, 1, 21}, {"Carol", 9, 5, 5}, {"Sysop", 5, 1, 500},
    {"Esc\x1b[2J", 30, 1, 99}, {"", 30, 0, 40},          {"Dave", 9, 1, 11}, {"Erin", 9, 2, 2},
};
// The change line of each user above, "" for one left alone, and whether --list has it: Dave is
// downgraded where he stands, which the log keeps and the list, the night's news, leaves out.
struct Change {
  std::string line;
  bool listed = true;
};
const std::vector<Change> kChangeOf = {
    {""},
    {"Bob Leech Was Downgraded to a..: 9"},
    {"Carol Was Upgraded to a..: 20"},
    {""},
    {"Esc?[2J Was Downgraded to a..: 9"},
    {" Was Downgraded to a..: 9"},
    {"Dave Was Downgraded to a..: 9", false},
    {"Erin Was Upgraded to a..: 20"},
};
constexpr const char* kSummary =
    "8 users checked: 4 downgraded, 1 of them already at 9, 2 upgraded, 0 not changed (record in "
    "use)";

// The lines the log gets, or those the list prints.
std::string ChangeLines(bool listed_only = false) {
  std::string lines;
  for (const Change& change : kChangeOf) {
    if (!change.line.empty() && (change.listed || !listed_only)) lines += change.line + "\n";
  }
  return lines;
}

// The headless transcript of a run of kUsers, with each change line right behind the three lines
// of its user when the run lists them.
std::string Transcript(bool listed) {
  std::string text = "Created Velbor.log\n";
  for (std::size_t i = 0; i < kUsers.size(); ++i) {
    text += " User... : " + kUsers[i].name + "\n Uploads = " + std::to_string(kUsers[i].uploads) +
            "\n Downloads = " + std::to_string(kUsers[i].downloads) + "\n";
    if (listed && kChangeOf[i].listed && !kChangeOf[i].line.empty()) {
      text += kChangeOf[i].line + "\n";
    }
  }
  return text + kSummary + "\n";
}

// The transcript shows the escape byte as code page 437 shows it, U+2190, which cron's locale (C)
// has only as its ASCII stand-in.
std::string AsTranscriptShowsIt(std::string text) {
  for (std::size_t at; (at = text.find('\x1b')) != std::string::npos;) {
    text.replace(at, 1, "<-");
  }
  return text;
}

TEST(VelborList, prints_each_change_as_the_log_gets_it_and_nothing_more) {
  struct Case {
    const char* what;
    std::vector<std::string> argv;  // after the program
    std::string output;
  };
  const Case cases[] = {
      // As cron starts it: no environment, standard input /dev/null, the output mailed.
      {"quiet_from_cron", {"-q", "--list"}, ChangeLines(/*listed_only=*/true)},
      {"quiet_short_options", {"-ql"}, ChangeLines(/*listed_only=*/true)},
      {"headless", {"--list"}, AsTranscriptShowsIt(Transcript(true))},
  };
  for (const Case& c : cases) {
    BoardFixture board(kUsers);
    std::string script = "exec env -i \"$0\"";
    for (const std::string& argument : c.argv) script += " " + argument;
    const ProgramResult run =
        RunProgramWith({"/bin/sh", "-c", script + " </dev/null", VELBOR_BINARY}, board.start_dir());
    EXPECT_EQ(run.exit_code, 0) << c.what << run.errors;
    EXPECT_EQ(run.errors, "") << c.what;
    EXPECT_EQ(run.output, c.output) << c.what;
    SystemClock clock;  // the run's date line is today's
    EXPECT_EQ(board.Log(), HeaderLines(DateText(clock)) + WithCrLf(ChangeLines())) << c.what;
  }
}

// A dry run's report has the lines already, as the log would get them: --list adds none.
TEST(VelborList, a_dry_run_lists_each_change_once) {
  BoardFixture board(kUsers);
  const ProgramResult dry = RunProgramWith({VELBOR_BINARY, "-n"}, board.start_dir());
  for (const char* option : {"--list", "-lq"}) {
    const ProgramResult listed = RunProgramWith({VELBOR_BINARY, "-n", option}, board.start_dir());
    EXPECT_EQ(listed.exit_code, 0) << option;
    EXPECT_EQ(listed.output, std::string(option) == "--list" ? dry.output : ChangeLines())
        << option;
  }
  EXPECT_FALSE(board.HasLog());
}

// A list that cannot be written is a copy lost, not a run stopped: every change is made and
// logged, and the run ends with its own code. A full disk is said on standard error; a reader
// that quit has read what it wanted.
TEST(VelborList, a_list_that_cannot_be_written_never_stops_the_pass) {
  constexpr int kLeeches = 5000;  // far more lines than a pipe holds
  struct Case {
    const char* what;
    const char* script;  // "$0" the program, "$1" its options
    const char* options;
    const char* output;
    const char* errors;
  };
  const Case cases[] = {
      {"quiet_full_disk", "exec \"$0\" $1 >/dev/full", "-q --list", "",
       "velbor: writing the change list: No space left on device\n"},
      {"transcript_full_disk", "exec \"$0\" $1 >/dev/full", "--list", "",
       "velbor: writing the change list: No space left on device\n"},
      {"quiet_reader_gone", "\"$0\" $1 | head -n 1", "-q --list",
       "Leech Was Downgraded to a..: 9\n", ""},
      {"transcript_reader_gone", "\"$0\" $1 | head -n 1", "--list", "Created Velbor.log\n", ""},
  };
  for (const Case& c : cases) {
    BoardFixture board(std::vector<UserSpec>(kLeeches, UserSpec{"Leech", 30, 1, 99}));
    // velbor's own exit status through the pipe.
    const ProgramResult run =
        RunProgramWith({"/bin/bash", "-o", "pipefail", "-c", c.script, VELBOR_BINARY, c.options},
                       board.start_dir());
    EXPECT_EQ(run.exit_code, 0) << c.what << run.errors;
    EXPECT_EQ(run.output, c.output) << c.what;
    EXPECT_EQ(run.errors, c.errors) << c.what;
    std::string lines;
    for (int i = 0; i < kLeeches; ++i) lines += "Leech Was Downgraded to a..: 9\n";
    EXPECT_EQ(LinesOfLastRun(board.Log()), lines) << c.what;
    const auto users = board.UserFile();
    EXPECT_EQ(LevelInFile(users, kLeeches - 1), 9) << c.what;
  }
}

// On a terminal the lines cannot go out while the screen stands: they come under it once it is
// cleared, before the summary.
TEST(VelborList, on_a_terminal_the_lines_come_under_the_cleared_screen) {
  BoardFixture board(kUsers);
  PtyProgram program;
  program.argv = {VELBOR_BINARY, "--list"};
  program.cwd = board.start_dir();
  PtyScreen pty(program);
  const auto status = pty.WaitForExit();
  ASSERT_TRUE(status.has_value()) << pty.screen().Dump();
  EXPECT_EQ(status->code, 0);
  std::vector<std::string> expected;
  for (const Change& change : kChangeOf) {
    if (!change.line.empty() && change.listed) expected.push_back(change.line);
  }
  // The summary is longer than a row: the terminal goes on with it in the next.
  const std::string summary = kSummary;
  expected.push_back(summary.substr(0, 80));
  expected.push_back(summary.substr(80));
  for (int row = 1; row <= 25; ++row) {
    std::string text = pty.screen().RowText(row);
    text.erase(text.find_last_not_of(' ') + 1);
    const std::size_t at = static_cast<std::size_t>(row - 1);
    EXPECT_EQ(text, at < expected.size() ? expected[at] : "") << row << pty.screen().Dump();
  }
  EXPECT_EQ(pty.screen().CursorRow(), static_cast<int>(expected.size()) + 1);
  EXPECT_EQ(LinesOfLastRun(board.Log()), ChangeLines());
}

}  // namespace
}  // namespace velbor::test
