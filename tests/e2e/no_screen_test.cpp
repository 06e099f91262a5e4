// Both built programs on a terminal they cannot draw on (TERM unset, dumb, vt100, a type terminfo
// does not know), on a pty: the logo's report on the screen and exit code 1 as ever, nothing made
// on the disk, and one line on standard error that says which TERM it was, what it lacks, and
// what to do.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "support/board_fixture.hpp"
#include "support/case_name.hpp"
#include "support/pty_screen.hpp"

namespace velbor::test {
namespace {

struct NoScreenCase {
  const char* name;
  std::optional<std::string> term;  // nullopt: TERM unset
  const char* lack;
};

constexpr const char* kVelborRemedy = "velbor -q runs without a screen";
constexpr const char* kVelborcfRemedy =
    "velborcf needs a terminal that can address the cursor and show colours, e.g. "
    "TERM=xterm-256color";

class NoScreen : public ::testing::TestWithParam<NoScreenCase> {
 protected:
  // The command on a pty, started in the board, with the case's TERM (or none at all).
  PtyProgram UnderTheCaseTerm(std::vector<std::string> argv) {
    PtyProgram program;
    program.argv = std::move(argv);
    if (!GetParam().term) {
      program.argv.insert(program.argv.begin(), {"/usr/bin/env", "-u", "TERM"});
    } else {
      program.term = *GetParam().term;
    }
    program.cwd = board_.start_dir();
    return program;
  }

  // Runs the program on a pty with its standard error into a file of the board; its exit status.
  std::optional<ExitStatus> RunOnPty(const char* binary, std::string& errors) {
    const std::string errors_file = board_.dir().Join("stderr");
    PtyScreen pty(UnderTheCaseTerm({"/bin/sh", "-c", "exec \"$0\" 2>\"$1\"", binary, errors_file}));
    const auto status = pty.WaitForExit();
    EXPECT_EQ(pty.screen().RowText(1),
              "Graphics error:Graphics hardware not detected" + std::string(35, ' '))
        << pty.screen().Dump();
    errors = board_.dir().ReadText("stderr");
    return status;
  }

  BoardFixture board_{{{"Leech", 30, 1, 99}}};
};

TEST_P(NoScreen, velbor_says_why_and_that_velbor_q_runs_without_one) {
  const auto before = board_.UserFile();
  std::string errors;
  const auto status = RunOnPty(VELBOR_BINARY, errors);
  ASSERT_TRUE(status.has_value());
  EXPECT_EQ(status->code, 1);
  EXPECT_EQ(errors, std::string("velbor: ") + GetParam().lack + "; " + kVelborRemedy + "\n");
  EXPECT_EQ(board_.UserFile(), before);
  EXPECT_FALSE(board_.HasLog());
}

TEST_P(NoScreen, velborcf_says_why_and_what_terminal_it_needs) {
  std::filesystem::remove(board_.dir().Join("velbor.cfg"));
  std::string errors;
  const auto status = RunOnPty(VELBORCF_BINARY, errors);
  ASSERT_TRUE(status.has_value());
  EXPECT_EQ(status->code, 1);
  EXPECT_EQ(errors, std::string("velborcf: ") + GetParam().lack + "; " + kVelborcfRemedy + "\n");
  EXPECT_FALSE(board_.dir().Exists("velbor.cfg"));
}

// With standard error on the terminal too, as a sysop runs it: what the terminal showed stays, and
// the report and the advice stand under it, one line each.
TEST_P(NoScreen, report_and_advice_stand_under_what_the_terminal_showed) {
  for (const auto& [binary, name, remedy] :
       {std::tuple{VELBOR_BINARY, "velbor", kVelborRemedy},
        std::tuple{VELBORCF_BINARY, "velborcf", kVelborcfRemedy}}) {
    PtyScreen pty(UnderTheCaseTerm({"/bin/sh", "-c", "echo shown before; exec \"$0\"", binary}));
    const auto status = pty.WaitForExit();
    ASSERT_TRUE(status.has_value()) << name;
    EXPECT_EQ(status->code, 1) << name;
    const auto row = [&](int n) {
      std::string text = pty.screen().RowText(n);
      text.erase(text.find_last_not_of(' ') + 1);
      return text;
    };
    EXPECT_EQ(row(1), "shown before") << pty.screen().Dump();
    EXPECT_EQ(row(2), "Graphics error:Graphics hardware not detected") << pty.screen().Dump();
    // The advice may wrap onto the rows below.
    std::string advice;
    for (int n = 3; n <= 25; ++n) advice += pty.screen().RowText(n);
    advice.erase(advice.find_last_not_of(' ') + 1);
    EXPECT_EQ(advice, std::string(name) + ": " + GetParam().lack + "; " + remedy)
        << pty.screen().Dump();
  }
}

INSTANTIATE_TEST_SUITE_P(
    Terminals, NoScreen,
    ::testing::Values(NoScreenCase{"unset", std::nullopt,
                                   "TERM is not set, so there is no terminfo entry to draw with"},
                      NoScreenCase{"dumb", "dumb", "TERM=dumb cannot address the cursor"},
                      NoScreenCase{"vt100", "vt100", "TERM=vt100 has no colours"},
                      NoScreenCase{"unknown", "no-such-terminal",
                                   "TERM=no-such-terminal has no terminfo entry"}),
    CaseName());

}  // namespace
}  // namespace velbor::test
