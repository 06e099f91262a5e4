/*
 * Runs a pseudo-terminal whose master side is drained by a thread into one string, guarded by a
 * mutex. Collect sends a mark down the terminal side and waits until the thread has stored it, so
 * what stands before the mark is complete. The destructor wakes the thread through a pipe, joins
 * it and then closes the descriptors.
 */
#include "pty_pair.hpp"

#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <array>
#include <chrono>

namespace velbor::test {

namespace {
// Written straight to the terminal side after what is to be collected: once the reader has seen
// it, everything before it has arrived. Terminal emulators ignore an unknown OSC string.
constexpr std::string_view kSyncMark = "\x1b]7777;velbor-sync\x1b\\";
}  // namespace

PtyPair::PtyPair(int columns, int rows) {
  winsize size{};
  size.ws_col = static_cast<unsigned short>(columns);
  size.ws_row = static_cast<unsigned short>(rows);
  // The pipe is made only once openpty has succeeded. After either failure no thread runs, and the
  // destructor closes just what was opened.
  if (openpty(&master_fd_, &terminal_fd_, nullptr, nullptr, &size) != 0 || pipe(stop_pipe_) != 0) {
    ADD_FAILURE() << "cannot make a pseudo-terminal";
    return;
  }
  reader_ = std::thread([this] { ReadLoop(); });
}

PtyPair::~PtyPair() {
  if (reader_.joinable()) {
    [[maybe_unused]] const ssize_t n = write(stop_pipe_[1], "x", 1);
    // Joined before the descriptors close, so the thread never polls a closed or reused number.
    reader_.join();
  }
  for (int fd : {master_fd_, terminal_fd_, stop_pipe_[0], stop_pipe_[1]}) {
    if (fd >= 0) close(fd);
  }
}

void PtyPair::ReadLoop() {
  std::array<char, 4096> buffer{};
  for (;;) {
    std::array<pollfd, 2> waiting{{{master_fd_, POLLIN, 0}, {stop_pipe_[0], POLLIN, 0}}};
    // A signal handled on this thread interrupts poll; the loop then simply waits again.
    if (poll(waiting.data(), waiting.size(), -1) < 0) continue;
    if (waiting[1].revents != 0) return;
    if (waiting[0].revents == 0) continue;
    const ssize_t n = read(master_fd_, buffer.data(), buffer.size());
    if (n <= 0) return;
    std::lock_guard lock(mutex_);
    received_.append(buffer.data(), static_cast<std::size_t>(n));
    arrived_.notify_all();
  }
}

// The bytes arrive as terminal input, so the modes set on the terminal side decide what becomes of
// them.
void PtyPair::Type(std::string_view bytes) {
  if (write(master_fd_, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) {
    ADD_FAILURE() << "cannot type into the pseudo-terminal";
  }
}

std::string PtyPair::Collect() {
  if (write(terminal_fd_, kSyncMark.data(), kSyncMark.size()) !=
      static_cast<ssize_t>(kSyncMark.size())) {
    ADD_FAILURE() << "cannot write to the pseudo-terminal";
    return {};
  }
  std::unique_lock lock(mutex_);
  std::size_t mark = std::string::npos;
  // The whole string is searched each time, so a mark split over two reads is still found.
  if (!arrived_.wait_for(lock, std::chrono::seconds(20), [&] {
        mark = received_.find(kSyncMark);
        return mark != std::string::npos;
      })) {
    ADD_FAILURE() << "the pseudo-terminal's output did not arrive";
    return {};
  }
  std::string collected = received_.substr(0, mark);
  received_.erase(0, mark + kSyncMark.size());
  return collected;
}

void PtyPair::Resize(int columns, int rows) {
  winsize size{};
  size.ws_col = static_cast<unsigned short>(columns);
  size.ws_row = static_cast<unsigned short>(rows);
  ioctl(master_fd_, TIOCSWINSZ, &size);
}

}  // namespace velbor::test
