/*
 * Wraps a pipe whose two ends are both non-blocking: Wake can't hang in a handler when the pipe is
 * full, and Drain's loop ends once it is empty.
 */
#include "signals/private/wake_pipe.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cerrno>

namespace velbor {

void WakePipe::Open() {
  if (read_.load() >= 0) return;
  int fds[2];
  if (pipe2(fds, O_NONBLOCK | O_CLOEXEC) != 0) return;
  write_.store(fds[1]);
  read_.store(fds[0]);
}

void WakePipe::Wake() const {
  const int fd = write_.load();
  if (fd < 0) return;
  const int saved_errno = errno;
  const char byte = 1;
  [[maybe_unused]] const ssize_t n = write(fd, &byte, 1);
  // The interrupted code may be about to read errno.
  errno = saved_errno;
}

void WakePipe::Drain() const {
  const int fd = read_.load();
  std::array<char, 64> drain{};
  while (fd >= 0 && read(fd, drain.data(), drain.size()) > 0) {
  }
}

}  // namespace velbor
