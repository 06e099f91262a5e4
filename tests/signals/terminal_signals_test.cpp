// Job control on a terminal a program has taken, in a real child process on a pty: a stop (Ctrl-Z
// typed at the terminal, SIGTSTP, SIGTTIN and SIGTTOU from outside) hands the terminal back (its
// modes, then the cursor under the screen, default colours and the cursor shown) and stops the
// process; the continue sets the program's modes again and wakes a key wait to draw the whole
// screen. A SIGSTOP cannot be caught, but its continue is.
#include "signals/terminal_signals.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "child_process.hpp"
#include "screen/terminal.hpp"

namespace velbor::test {
namespace {

// Takes the terminal side of a pty and reports every key wait's end as a line, until it reads 'q'.
int ReportKeyWaits(int channel, int terminal_side, CtrlC ctrl_c) {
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
}

// What a process ended with, as an exit code.
int ExitCodeOf(pid_t pid) {
  int raw = 0;
  if (waitpid(pid, &raw, 0) != pid || !WIFEXITED(raw)) return 1;
  return WEXITSTATUS(raw);
}

// Runs `body` as the foreground job of a session of its own whose controlling terminal is `tty`,
// so that the keys the terminal turns into signals (Ctrl-Z) reach it: a session leader stands in
// for the shell, and the job has a process group of its own (with a parent in its session, so the
// system does not drop its stops). The job says its pid on the channel first.
int RunAsForegroundJob(int channel, int tty, const std::function<int()>& body) {
  const pid_t leader = fork();
  if (leader != 0) return ExitCodeOf(leader);
  if (setsid() < 0 || ioctl(tty, TIOCSCTTY, 0) != 0) _exit(3);
  int go[2];
  if (pipe(go) != 0) _exit(3);
  const pid_t job = fork();
  if (job == 0) {
    close(go[1]);
    setpgid(0, 0);
    char byte = 0;
    if (read(go[0], &byte, 1) != 1) _exit(3);  // in the foreground from here on
    SendLine(channel, "job " + std::to_string(getpid()));
    _exit(body());
  }
  close(go[0]);
  setpgid(job, job);  // either side may get there first
  if (tcsetpgrp(tty, job) != 0 || write(go[1], "g", 1) != 1) _exit(3);
  _exit(ExitCodeOf(job));
}

// A child that runs ReportKeyWaits on a pty; with `controlling`, as the foreground job of the
// session the pty is the controlling terminal of.
struct ProgramOnPty {
  explicit ProgramOnPty(CtrlC ctrl_c, bool controlling = false) {
    winsize size{};
    size.ws_col = 80;
    size.ws_row = 25;
    EXPECT_EQ(openpty(&master, &terminal_side, nullptr, nullptr, &size), 0);
    child.emplace([this, ctrl_c, controlling](int channel) {
      const auto report = [&] { return ReportKeyWaits(channel, terminal_side, ctrl_c); };
      return controlling ? RunAsForegroundJob(channel, terminal_side, report) : report();
    });
    close(terminal_side);
    job = child->pid();
    if (controlling) {
      const std::optional<std::string> line = child->NextLine();
      EXPECT_TRUE(line && line->starts_with("job ")) << line.value_or("(none)");
      if (line && line->starts_with("job ")) job = std::stoi(line->substr(4));
    }
    EXPECT_EQ(child->NextLine(), "open");
    Sent();
  }
  ~ProgramOnPty() { close(master); }

  // Whether the job is stopped now (state T in /proc): it need not be our own child.
  bool JobStopped() const {
    std::ifstream stat("/proc/" + std::to_string(job) + "/stat");
    std::string line;
    std::getline(stat, line);
    const std::size_t after_command = line.rfind(')');
    return after_command != std::string::npos && after_command + 2 < line.size() &&
           line[after_command + 2] == 'T';
  }
  bool WaitUntilJobStopped() const {
    const auto deadline = std::chrono::steady_clock::now() + ChildProcess::kPatience;
    while (!JobStopped()) {
      if (std::chrono::steady_clock::now() >= deadline) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
  }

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
  pid_t job = -1;  // the process that runs ReportKeyWaits
};

// The bytes of a hand back at a stop on this 25-row terminal.
std::string HandbackAtStop() {
  const TerminalCaps caps = TerminalCaps::ForType("xterm-256color");
  // On a terminal of 25 rows: the last, and a line feed that scrolls the screen up for the shell
  // (which the terminal's output processing sends as CR LF).
  return caps.MoveCursor(24, 0) + caps.ResetAttributes() + "\r\n" + caps.ResetAttributes() +
         caps.ShowCursor();
}

constexpr tcflag_t kLineModes = ECHO | ICANON;

// The key modes: the terminal's signals on for Ctrl-Z alone, Ctrl-C and Ctrl-\ keys.
bool KeyModes(const termios& modes) {
  return (modes.c_lflag & (kLineModes | ISIG)) == ISIG && modes.c_cc[VINTR] == _POSIX_VDISABLE &&
         modes.c_cc[VQUIT] == _POSIX_VDISABLE;
}

TEST(JobControlOnPty, ctrl_z_typed_as_a_key_stops_the_program_and_the_continue_redraws) {
  ProgramOnPty program(CtrlC::kKeyByte, true);
  ASSERT_TRUE(KeyModes(program.Modes()));
  program.Type(
      "a\x1a"
      "b");
  ASSERT_TRUE(program.WaitUntilJobStopped());
  EXPECT_EQ(program.Modes().c_lflag & (kLineModes | ISIG), kLineModes | ISIG)
      << "the modes as the terminal was found";
  EXPECT_TRUE(program.Sent().ends_with(HandbackAtStop()));

  kill(program.job, SIGCONT);
  // The redraw and the keys typed ahead, which the stop left where they were: the redraw comes
  // before them or after, as the wait that the stop interrupted had seen them or not.
  std::vector<std::string> keys;
  int redraws = 0;
  for (int line = 0; line < 3; ++line) {
    const std::string got = program.child->NextLine().value_or("(none)");
    if (got == "redraw") {
      ++redraws;
    } else {
      keys.push_back(got);
    }
  }
  EXPECT_EQ(keys, (std::vector<std::string>{"byte a", "byte b"}))
      << "no key lost, Ctrl-Z none of them";
  EXPECT_EQ(redraws, 1);
  EXPECT_TRUE(KeyModes(program.Modes())) << "the program's modes again";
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
