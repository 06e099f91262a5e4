// The scene program on a pseudo-terminal: what a user sees matches the grid, keys reach it, and
// however it ends the terminal is left in the modes it had.
#include "show_scene.hpp"

#include <gtest/gtest.h>
#include <termios.h>

#include <csignal>

#include "screen/window_kit.hpp"
#include "screen_fixture.hpp"
#include "support/case_name.hpp"
#include "support/pty_screen.hpp"

namespace velbor::test {
namespace {

PtyProgram ShowScene(const char* mode) {
  PtyProgram program;
  program.argv = {VELBOR_SHOW_SCENE, mode};
  return program;
}

// The program writes this after the scene and the device query, so by then its modes are set and
// its key loop comes next.
bool Ready(const VtermScreen& screen) {
  return screen.Contains("DA ");
}

// The terminal's modes as the shell expects them back.
bool Cooked(const PtyScreen& pty) {
  // Zeroed, so that a failed tcgetattr leaves no flag set and the answer is false.
  termios modes{};
  tcgetattr(pty.master_fd(), &modes);
  // Compared with the whole mask: all three flags must be on, where a test for nonzero would pass
  // with one.
  return (modes.c_lflag & (ECHO | ICANON | ISIG)) == (ECHO | ICANON | ISIG) &&
         (modes.c_iflag & ICRNL) != 0;
}

// The same DrawShowScene fills a grid in this process, and the program's screen is compared with
// that.
TEST(ShowScene, terminal_shows_the_grid_and_answers_the_device_query) {
  ConsoleOnGrid expected;
  WindowKit kit(expected.console);
  DrawShowScene(kit, expected.console);
  expected.console.WriteLn("DA 1,2");  // what the emulator answers

  PtyScreen pty(ShowScene("signal"));
  // Output arrives in pieces, so a half-drawn screen only means waiting on; the cursor has to be
  // in its final place too.
  const auto shown = [&](const VtermScreen& screen) {
    return ShowsGrid(screen, expected.grid) &&
           screen.CursorColumn() == expected.console.CursorColumn() &&
           screen.CursorRow() == expected.console.CursorRow();
  };
  EXPECT_TRUE(pty.WaitUntil(shown)) << ShowsGrid(pty.screen(), expected.grid).message();
  // The one bell comes from the BEL in the name written through the console; the centred copy of
  // the name is silent.
  EXPECT_EQ(pty.screen().bells(), 1);

  pty.SendKeys("q");
  const auto status = pty.WaitForExit();
  ASSERT_TRUE(status.has_value());
  EXPECT_TRUE(status->exited);
  EXPECT_EQ(status->code, 0);
  EXPECT_TRUE(Cooked(pty));
}

TEST(ShowScene, ctrl_c_is_a_key_when_the_program_asks_for_it) {
  PtyScreen pty(ShowScene("keys"));
  ASSERT_TRUE(pty.WaitUntil(Ready));
  // Enter shows as 13, not 10, because key mode leaves a carriage return untranslated.
  pty.SendKeys("\x03\r");
  EXPECT_TRUE(pty.WaitForText("3 13 ")) << pty.screen().Dump();
  pty.SendKeys("q");
  const auto status = pty.WaitForExit();
  ASSERT_TRUE(status.has_value());
  EXPECT_EQ(status->code, 0);
  EXPECT_TRUE(Cooked(pty));
}

struct BreakCase {
  const char* name;
  const char* mode;
  int signal;  // sent to the program; 0: Ctrl-C typed
};

class ShowSceneBreak : public ::testing::TestWithParam<BreakCase> {};

// The program must end by its own exit with 255, not be killed by the signal, or it could not have
// shown ^C and put the modes back.
TEST_P(ShowSceneBreak, shows_caret_c_and_ends_with_255_in_cooked_modes) {
  PtyScreen pty(ShowScene(GetParam().mode));
  ASSERT_TRUE(pty.WaitUntil(Ready));
  // A typed Ctrl-C needs the "signal" mode, where the terminal turns it into SIGINT; in "keys"
  // mode it would only be shown as 3.
  if (GetParam().signal == 0) {
    pty.SendKeys("\x03");
  } else {
    pty.Signal(GetParam().signal);
  }
  const auto status = pty.WaitForExit();
  ASSERT_TRUE(status.has_value());
  EXPECT_TRUE(status->exited);
  EXPECT_EQ(status->code, 255);
  EXPECT_TRUE(pty.screen().Contains("^C")) << pty.screen().Dump();
  EXPECT_TRUE(Cooked(pty));
}

INSTANTIATE_TEST_SUITE_P(Ways, ShowSceneBreak,
                         ::testing::Values(BreakCase{"ctrl_c_typed", "signal", 0},
                                           BreakCase{"sigterm", "keys", SIGTERM},
                                           BreakCase{"sighup", "signal", SIGHUP}),
                         CaseName());

// Abort runs no destructors, so the modes must come back by some way other than the Terminal
// object's end.
TEST(ShowScene, crash_leaves_the_terminal_in_its_modes) {
  PtyScreen pty(ShowScene("keys"));
  ASSERT_TRUE(pty.WaitUntil(Ready));
  pty.SendKeys("a");
  const auto status = pty.WaitForExit();
  ASSERT_TRUE(status.has_value());
  EXPECT_FALSE(status->exited);
  EXPECT_EQ(status->signal, SIGABRT);
  EXPECT_TRUE(Cooked(pty));
}

}  // namespace
}  // namespace velbor::test
