#include "screen/break_flag.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <csignal>

#include "screen/private/break_wake.hpp"

namespace velbor {

namespace {
std::atomic<BreakFlag*> g_signal_target{nullptr};
std::atomic<int> g_wake_read{-1};
std::atomic<int> g_wake_write{-1};

extern "C" void OnBreakSignal(int) {
  if (BreakFlag* flag = g_signal_target.load()) flag->Raise();
  if (const int fd = g_wake_write.load(); fd >= 0) {
    const int saved_errno = errno;
    const char byte = 1;
    [[maybe_unused]] const ssize_t n = write(fd, &byte, 1);  // a full pipe wakes readers too
    errno = saved_errno;
  }
}
}  // namespace

int BreakWakeFd() {
  return g_wake_read.load();
}

void BreakFlag::Clear() {
  raised_.store(false, std::memory_order_relaxed);
  if (g_signal_target.load() != this) return;
  const int fd = g_wake_read.load();
  std::array<char, 64> drain{};
  while (fd >= 0 && read(fd, drain.data(), drain.size()) > 0) {
  }
}

void BreakFlag::CatchSignals() {
  if (g_wake_read.load() < 0) {
    int fds[2];
    if (pipe2(fds, O_NONBLOCK | O_CLOEXEC) == 0) {
      g_wake_write.store(fds[1]);
      g_wake_read.store(fds[0]);
    }
  }
  g_signal_target.store(this);
  struct sigaction action {};
  action.sa_handler = OnBreakSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;  // no SA_RESTART: a blocked key read wakes up and sees the flag
  for (int signal : {SIGINT, SIGTERM, SIGHUP}) sigaction(signal, &action, nullptr);
}

}  // namespace velbor
