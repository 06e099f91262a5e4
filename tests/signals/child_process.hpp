#pragma once
// A forked child of the test in a process group of its own, so that a stop signal stops it alone
// (its group has a parent in the session, so the system does not drop the stop as it does for an
// orphaned group). The child and the test talk over a socket pair, in lines one way and single
// bytes the other.
#include <sys/types.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>

#include "support/exit_status.hpp"

namespace velbor::test {

class ChildProcess {
 public:
  static constexpr std::chrono::milliseconds kPatience{20'000};  // only a broken run waits so long

  // What the child runs, with its end of the channel; the child exits with what body returns.
  using Body = std::function<int(int channel)>;
  explicit ChildProcess(const Body& body);
  ~ChildProcess();  // a child still there is killed
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  pid_t pid() const { return pid_; }
  void Signal(int signal) const;
  void Send(char byte) const;
  // The next line the child sent, without its line end; nullopt at the timeout or its end.
  std::optional<std::string> NextLine(std::chrono::milliseconds timeout = kPatience);
  // Whether the child has sent a line that has not been taken yet (without waiting).
  bool HasLine();
  // Waits until the child stops (true) or ends or the time is up (false).
  bool WaitUntilStopped(std::chrono::milliseconds timeout = kPatience);
  std::optional<ExitStatus> WaitForExit(std::chrono::milliseconds timeout = kPatience);

 private:
  pid_t pid_ = -1;
  int channel_ = -1;
  std::string pending_;
  std::optional<ExitStatus> status_;
};

// What the far side of a pty (its master) has to read now, without waiting.
std::string ReadAvailable(int pty_master);

// For the child's body: sends a line, and waits for the test's next byte.
void SendLine(int channel, const std::string& line);
char AwaitByte(int channel);

}  // namespace velbor::test
