// The logo on a real terminal (a pseudo-terminal read by a terminal emulator): the block
// rendition during the hold, a blank screen afterwards, typed keys kept; the one-line report on
// a terminal that cannot address the cursor.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "screen/pc_colour.hpp"
#include "support/pty_screen.hpp"
#include "support/temp_dir.hpp"

namespace velbor::test {
namespace {

constexpr const char* kUpperHalfBlock = "\xE2\x96\x80";

struct LogoRun {
  TempDir dir;
  std::string fifo = dir.Join("hold");
  PtyProgram program;

  explicit LogoRun(const char* term) {
    EXPECT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    program.argv = {VELBOR_LOGO_ON_TERMINAL, fifo};
    program.term = term;
  }
  void EndHold() const {
    const int fd = open(fifo.c_str(), O_WRONLY);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(write(fd, "x", 1), 1);
    close(fd);
  }
};

bool ShowsBlocks(const VtermScreen& screen) {
  int red = 0;
  for (int row = 1; row <= screen.rows(); ++row) {
    for (int column = 1; column <= screen.columns(); ++column) {
      const ScreenCell cell = screen.At(column, row);
      if (cell.text != kUpperHalfBlock) return false;
      red += cell.foreground == ColourNumber(PcColour::kRed);
    }
  }
  return red > screen.rows() * screen.columns() / 2;  // the cross-hatch, mostly
}

TEST(LogoOnTerminal, block_rendition_during_the_hold_then_a_blank_screen) {
  LogoRun run("xterm-256color");
  run.program.rows =
      CellGrid::kRows + 1;  // a row under the screen, where its end leaves the cursor
  PtyScreen pty(run.program);
  ASSERT_TRUE(pty.WaitUntil(ShowsBlocks)) << pty.screen().Dump();
  EXPECT_FALSE(pty.screen().Contains("before the logo"));
  // The product line's light blue and the emblem's green show in the top rows.
  bool light_blue = false;
  bool green = false;
  for (int row = 1; row <= 12; ++row) {
    for (int column = 1; column <= pty.screen().columns(); ++column) {
      const ScreenCell cell = pty.screen().At(column, row);
      const auto shows = [&cell](PcColour colour) {
        return cell.foreground == ColourNumber(colour) || cell.background == ColourNumber(colour);
      };
      light_blue |= shows(PcColour::kLightBlue);
      green |= shows(PcColour::kLightGreen);
    }
  }
  EXPECT_TRUE(light_blue);
  EXPECT_TRUE(green);

  pty.SendKeys("ab");
  run.EndHold();
  const auto status = pty.WaitForExit();
  ASSERT_TRUE(status.has_value());
  EXPECT_EQ(status->code, 0);
  EXPECT_EQ(pty.screen().RowText(1).substr(0, 24), "hold 3000 ms, keys ab   ")
      << pty.screen().Dump();
  for (int row = 2; row <= pty.screen().rows(); ++row) {
    EXPECT_EQ(pty.screen().RowText(row), std::string(80, ' ')) << row;
  }
}

TEST(LogoOnTerminal, dumb_terminal_gets_one_line_and_exit_1) {
  LogoRun run("dumb");
  PtyScreen pty(run.program);
  const auto status = pty.WaitForExit();
  ASSERT_TRUE(status.has_value());
  EXPECT_EQ(status->code, 1);
  EXPECT_TRUE(pty.screen().Contains("Graphics error:Graphics hardware not detected"))
      << pty.screen().Dump();
  EXPECT_FALSE(pty.screen().Contains(kUpperHalfBlock));
}

}  // namespace
}  // namespace velbor::test
