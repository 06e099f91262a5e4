/*
 * Forks a process that runs a test's body, and gives the test waits with a deadline for its lines,
 * its stop and its end. NextLine and HasLine share pending_, so bytes read past one line are kept
 * for the next call. The two waits for the process share status_: once it is set the child has
 * been reaped, and its pid must not be used again.
 */
#include "child_process.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <thread>

namespace velbor::test {

namespace {
using Clock = std::chrono::steady_clock;
// waitpid has no timeout of its own, so the waits ask again at this interval.
constexpr std::chrono::milliseconds kPoll{5};
}  // namespace

ChildProcess::ChildProcess(const Body& body) {
  int fds[2];
  if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) != 0) {
    ADD_FAILURE() << "socketpair: errno " << errno;
    return;
  }
  pid_ = fork();
  if (pid_ == 0) {
    close(fds[0]);
    setpgid(0, 0);
    // _exit skips the exit handlers and stream buffers the child inherited from the test program.
    _exit(body(fds[1]));
  }
  // With this copy open the test would never read an end of file after the child ends.
  close(fds[1]);
  channel_ = fds[0];
  if (pid_ < 0) ADD_FAILURE() << "fork: errno " << errno;
  setpgid(pid_, pid_);  // either side may get there first
}

ChildProcess::~ChildProcess() {
  // A reaped pid may belong to another process by now. SIGKILL also ends a stopped child.
  if (pid_ > 0 && !status_) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  if (channel_ >= 0) close(channel_);
}

void ChildProcess::Signal(int signal) const {
  kill(pid_, signal);
}

void ChildProcess::Send(char byte) const {
  ASSERT_EQ(write(channel_, &byte, 1), 1);
}

std::optional<std::string> ChildProcess::NextLine(std::chrono::milliseconds timeout) {
  const auto deadline = Clock::now() + timeout;
  for (;;) {
    if (const std::size_t end = pending_.find('\n'); end != std::string::npos) {
      std::string line = pending_.substr(0, end);
      pending_.erase(0, end + 1);
      return line;
    }
    // Rounded up, so that a remaining 0.4 ms waits 1 ms instead of counting as time up.
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
    if (left.count() <= 0) return std::nullopt;
    pollfd waiting{channel_, POLLIN, 0};
    // Timeout and interruption both go back to the deadline check.
    if (poll(&waiting, 1, static_cast<int>(left.count())) <= 0) continue;
    char buffer[256];
    const ssize_t n = read(channel_, buffer, sizeof buffer);
    if (n <= 0) return std::nullopt;
    pending_.append(buffer, static_cast<std::size_t>(n));
  }
}

bool ChildProcess::HasLine() {
  pollfd waiting{channel_, POLLIN, 0};
  while (pending_.find('\n') == std::string::npos && poll(&waiting, 1, 0) > 0) {
    char buffer[256];
    const ssize_t n = read(channel_, buffer, sizeof buffer);
    if (n <= 0) break;
    pending_.append(buffer, static_cast<std::size_t>(n));
  }
  return pending_.find('\n') != std::string::npos;
}

bool ChildProcess::WaitUntilStopped(std::chrono::milliseconds timeout) {
  const auto deadline = Clock::now() + timeout;
  for (;;) {
    int raw = 0;
    const pid_t got = waitpid(pid_, &raw, WNOHANG | WUNTRACED);
    if (got == pid_ && WIFSTOPPED(raw)) return true;
    if (got == pid_) {
      // This call has reaped the child, so the status is kept for WaitForExit, which could not get
      // it again.
      status_ = ExitStatusOf(raw);
      return false;
    }
    if (Clock::now() >= deadline) return false;
    std::this_thread::sleep_for(kPoll);
  }
}

std::optional<ExitStatus> ChildProcess::WaitForExit(std::chrono::milliseconds timeout) {
  const auto deadline = Clock::now() + timeout;
  while (!status_) {
    int raw = 0;
    const pid_t got = waitpid(pid_, &raw, WNOHANG);
    if (got == pid_) {
      status_ = ExitStatusOf(raw);
    } else if (Clock::now() >= deadline) {
      break;
    } else {
      std::this_thread::sleep_for(kPoll);
    }
  }
  return status_;
}

std::string ReadAvailable(int pty_master) {
  fcntl(pty_master, F_SETFL, fcntl(pty_master, F_GETFL) | O_NONBLOCK);
  std::string bytes;
  char buffer[4096];
  ssize_t n = 0;
  while ((n = read(pty_master, buffer, sizeof buffer)) > 0) {
    bytes.append(buffer, static_cast<std::size_t>(n));
  }
  return bytes;
}

void SendLine(int channel, const std::string& line) {
  const std::string bytes = line + "\n";
  std::size_t sent = 0;
  // A write may take just part of the bytes; the rest follows from where it ended.
  while (sent < bytes.size()) {
    const ssize_t n = write(channel, bytes.data() + sent, bytes.size() - sent);
    if (n > 0) {
      sent += static_cast<std::size_t>(n);
    } else if (n < 0 && errno != EINTR) {
      return;
    }
  }
}

char AwaitByte(int channel) {
  char byte = 0;
  for (;;) {
    const ssize_t n = read(channel, &byte, 1);
    if (n == 1) return byte;
    // 0 stands for a closed channel or an error, so the test should not send it as a byte.
    if (n == 0 || errno != EINTR) return 0;
  }
}

}  // namespace velbor::test
