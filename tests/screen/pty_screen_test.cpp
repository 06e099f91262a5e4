// The harness itself: a program on the pty runs where and with what it is told, and its ending is
// seen as it happened.
#include "support/pty_screen.hpp"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>

namespace velbor::test {
namespace {

// The shell prints its directory, the added variable and TERM with bars between them, then ends
// with 7, a code that neither success nor a common shell error would give.
TEST(PtyScreen, runs_in_the_given_directory_with_the_given_environment) {
  const std::string dir = std::filesystem::temp_directory_path().string();
  PtyProgram program;
  program.argv = {"/bin/sh", "-c",
                  "printf '%s|%s|%s' \"$PWD\" \"$VELBOR_PROBE\" \"$TERM\"; exit 7"};
  program.cwd = dir;
  program.env = {"VELBOR_PROBE=probe value"};
  program.term = "vt100";
  PtyScreen pty(program);
  const auto status = pty.WaitForExit();
  ASSERT_TRUE(status.has_value());
  EXPECT_TRUE(status->exited);
  EXPECT_EQ(status->code, 7);
  EXPECT_TRUE(pty.screen().Contains(dir + "|probe value|vt100")) << pty.screen().Dump();
}

// With exec, sleep takes over the shell's process, so the signal ends the one process there is and
// no child sleeps on. Waiting for the text first makes sure the program is running.
TEST(PtyScreen, signal_ends_the_program_and_is_reported) {
  PtyProgram program;
  program.argv = {"/bin/sh", "-c", "echo waiting; exec sleep 60"};
  PtyScreen pty(program);
  ASSERT_TRUE(pty.WaitForText("waiting"));
  pty.Signal(SIGKILL);
  const auto status = pty.WaitForExit();
  ASSERT_TRUE(status.has_value());
  EXPECT_FALSE(status->exited);
  EXPECT_EQ(status->signal, SIGKILL);
}

// The program ends by itself, so the wait must return false at its end, and what it printed before
// that must still be on the screen.
TEST(PtyScreen, wait_until_gives_up_when_the_program_ends_without_showing_it) {
  PtyProgram program;
  program.argv = {"/bin/sh", "-c", "echo something else"};
  PtyScreen pty(program);
  EXPECT_FALSE(pty.WaitForText("never shown"));
  EXPECT_TRUE(pty.screen().Contains("something else"));
}

}  // namespace
}  // namespace velbor::test
