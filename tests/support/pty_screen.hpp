#pragma once
// Runs a program on a pseudo-terminal, as a user would in a terminal window: everything it prints
// goes through a terminal emulator (VtermScreen), which also answers its queries; a test types
// keys, waits for the screen to show something, and reads how the program ended.
#include <sys/types.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "support/exit_status.hpp"
#include "support/vterm_screen.hpp"

namespace velbor::test {

struct PtyProgram {
  std::vector<std::string> argv;  // argv[0] is the program's path
  std::string cwd;                // empty: the test's own
  std::vector<std::string> env;   // NAME=value, over the test's environment
  std::string term = "xterm-256color";
  int columns = 80;
  int rows = 25;
};

class PtyScreen {
 public:
  static constexpr std::chrono::milliseconds kPatience{20'000};  // only a broken run waits so long

  explicit PtyScreen(const PtyProgram& program);
  ~PtyScreen();  // a child still running is killed
  PtyScreen(const PtyScreen&) = delete;
  PtyScreen& operator=(const PtyScreen&) = delete;

  void SendKeys(std::string_view bytes);
  // Reads the program's output until the predicate holds (true) or the program has ended and all
  // its output is read or the time is up (the predicate's last answer).
  bool WaitUntil(const std::function<bool(const VtermScreen&)>& predicate,
                 std::chrono::milliseconds timeout = kPatience);
  bool WaitForText(std::string_view utf8, std::chrono::milliseconds timeout = kPatience);
  // Reads all output until the program ends; nullopt when it is still running at the timeout.
  std::optional<ExitStatus> WaitForExit(std::chrono::milliseconds timeout = kPatience);
  void Signal(int signal);

  const VtermScreen& screen() const { return screen_; }
  pid_t pid() const { return pid_; }
  int master_fd() const { return master_fd_; }  // its modes are the terminal's modes on Linux

 private:
  // Reads what is there within the timeout, answers the program's queries, reaps the child;
  // false when the output has ended.
  bool Pump(std::chrono::milliseconds timeout);
  void Reap(bool wait);

  VtermScreen screen_;
  int master_fd_ = -1;
  pid_t pid_ = -1;
  bool output_ended_ = false;
  std::optional<ExitStatus> status_;
};

}  // namespace velbor::test
