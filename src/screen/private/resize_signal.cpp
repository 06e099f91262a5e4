#include "screen/private/resize_signal.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <mutex>

namespace velbor {

namespace {
std::atomic<unsigned long> g_resizes{0};
std::atomic<int> g_wake_read{-1};
std::atomic<int> g_wake_write{-1};

extern "C" void OnResizeSignal(int) {
  g_resizes.fetch_add(1);
  if (const int fd = g_wake_write.load(); fd >= 0) {
    const int saved_errno = errno;
    const char byte = 1;
    [[maybe_unused]] const ssize_t n = write(fd, &byte, 1);  // a full pipe wakes readers too
    errno = saved_errno;
  }
}
}  // namespace

void CatchResizeSignal() {
  static std::once_flag once;
  std::call_once(once, [] {
    int fds[2];
    if (pipe2(fds, O_NONBLOCK | O_CLOEXEC) == 0) {
      g_wake_write.store(fds[1]);
      g_wake_read.store(fds[0]);
    }
    struct sigaction action {};
    action.sa_handler = OnResizeSignal;
    sigemptyset(&action.sa_mask);
    // Reads and writes go on after it; a wait in poll still returns, and looks again.
    action.sa_flags = SA_RESTART;
    sigaction(SIGWINCH, &action, nullptr);
  });
}

unsigned long ResizeCount() {
  return g_resizes.load();
}

int ResizeWakeFd() {
  return g_wake_read.load();
}

void TakeResizeWake() {
  const int fd = g_wake_read.load();
  std::array<char, 64> drain{};
  while (fd >= 0 && read(fd, drain.data(), drain.size()) > 0) {
  }
}

}  // namespace velbor
