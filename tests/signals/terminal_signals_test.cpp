// Job control on a terminal a program has taken, in a real child process on a pty: a stop (Ctrl-Z
// typed where it arrives as a key, SIGTSTP, SIGTTIN and SIGTTOU from outside) hands the terminal
// back (its modes, then the cursor under the screen, default colours and the cursor shown) and
// stops the process; the continue sets the program's modes again and wakes a key wait to draw the
// whole screen. A SIGSTOP cannot be caught, but its continue is.
#include "signals/terminal_signals.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <memory>
#include <string>

#include "child_process.hpp"
#include "screen/terminal.hpp"

namespace velbor::test {
namespace {

// A child that takes the terminal side of a pty and reports every key wait's end as a line,
// until it reads 'q'.
struct ProgramOnPty {
  explicit ProgramOnPty(CtrlC ctrl_c) {
    winsize size{};
    size.ws_col = 80;
    size.ws_row = 25;
    EXPECT_EQ(openpty(&master, &terminal_side, nullptr, nullptr, &size), 0);
    child.emplace([this, ctrl_c](int channel) {
      setenv("TERM", "xterm-256color", 1);
      const auto terminal = Terminal::Open(terminal_side, terminal_side, ctrl_c);
      if (!terminal) return 2;
      SendLine(channel, "open");
      for (;;) {
        std::uint8_t byte = 0;
        const ReadResult result = terminal->ReadByte(byte, std::chrono::milliseconds(-1));
        if (result == ReadResult::kRedraw) {
          SendLine(channel, "redraw");
        } else if (result == ReadResult::kNothing) {
          SendLine(channel, "nothing");
        } else if (byte == 'q') {
          return 0;
        } else {
          SendLine(channel, std::string("byte ") + static_cast<char>(byte));
        }
      }
    });
    close(terminal_side);
    EXPECT_EQ(child->NextLine(), "open");
    Sent();
  }
  ~ProgramOnPty() { close(master); }

  termios Modes() const {
    termios modes{};
    tcgetattr(master, &modes);
    return modes;
  }
  void Type(const std::string& keys) const {
    ASSERT_EQ(write(master, keys.data(), keys.size()), static_cast<ssize_t>(keys.size()));
  }
  // What the child sent to the terminal since the last call.
  std::string Sent() const { return ReadAvailable(master); }
  void Quit() {
    Type("q");
    const auto status = child->WaitForExit();
    ASSERT_TRUE(status.has_value());
    EXPECT_EQ(status->code, 0);
  }

  int master = -1;
  int terminal_side = -1;
  std::optional<ChildProcess> child;
};

// The bytes of a hand back at a stop on this 25-row terminal.
std::string HandbackAtStop() {
  const TerminalCaps caps = TerminalCaps::ForType("xterm-256color");
  return caps.MoveCursor(24, 0) + caps.ResetAttributes() + caps.ShowCursor();
}

constexpr tcflag_t kLineModes = ECHO | ICANON;

TEST(JobControlOnPty, ctrl_z_typed_as_a_key_stops_the_program_and_the_continue_redraws) {
  ProgramOnPty program(CtrlC::kKeyByte);
  ASSERT_EQ(program.Modes().c_lflag & (kLineModes | ISIG), 0u);
  program.Type(
      "a\x1a"
      "b");
  ASSERT_TRUE(program.child->WaitUntilStopped());
  EXPECT_EQ(program.Modes().c_lflag & (kLineModes | ISIG), kLineModes | ISIG)
      << "the modes as the terminal was found";
  EXPECT_TRUE(program.Sent().ends_with(HandbackAtStop()));

  program.child->Signal(SIGCONT);
  EXPECT_EQ(program.child->NextLine(), "byte a");
  EXPECT_EQ(program.child->NextLine(), "byte b") << "no key lost, Ctrl-Z none of them";
  EXPECT_EQ(program.child->NextLine(), "redraw");
  EXPECT_EQ(program.Modes().c_lflag & (kLineModes | ISIG), 0u) << "the program's modes again";
  program.Quit();
}

class StopSignalOnPty : public ::testing::TestWithParam<int> {};

TEST_P(StopSignalOnPty, hands_the_terminal_back_stops_and_takes_it_again_at_the_continue) {
  ProgramOnPty program(CtrlC::kSignal);
  ASSERT_EQ(program.Modes().c_lflag & kLineModes, 0u);
  program.child->Signal(GetParam());
  ASSERT_TRUE(program.child->WaitUntilStopped());
  EXPECT_EQ(program.Modes().c_lflag & kLineModes, kLineModes);
  EXPECT_TRUE(program.Sent().ends_with(HandbackAtStop()));
  EXPECT_FALSE(program.child->HasLine()) << "the key wait goes on through the stop";

  program.child->Signal(SIGCONT);
  EXPECT_EQ(program.child->NextLine(), "redraw");
  EXPECT_EQ(program.Modes().c_lflag & kLineModes, 0u);
  program.Type("k");
  EXPECT_EQ(program.child->NextLine(), "byte k");
  program.Quit();
}

INSTANTIATE_TEST_SUITE_P(Signals, StopSignalOnPty, ::testing::Values(SIGTSTP, SIGTTIN, SIGTTOU),
                         [](const auto& info) { return std::string(sigabbrev_np(info.param)); });

TEST(JobControlOnPty, continue_after_sigstop_sets_the_modes_again_and_redraws) {
  ProgramOnPty program(CtrlC::kSignal);
  program.child->Signal(SIGSTOP);
  ASSERT_TRUE(program.child->WaitUntilStopped());
  termios shells_modes = program.Modes();  // a shell takes the terminal meanwhile
  shells_modes.c_lflag |= kLineModes;
  ASSERT_EQ(tcsetattr(program.master, TCSANOW, &shells_modes), 0);

  program.child->Signal(SIGCONT);
  EXPECT_EQ(program.child->NextLine(), "redraw");
  EXPECT_EQ(program.Modes().c_lflag & kLineModes, 0u);
  program.Quit();
}

}  // namespace
}  // namespace velbor::test
