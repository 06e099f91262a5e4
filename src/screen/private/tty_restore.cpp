/*
 * Holds up to four records of how to put a terminal back and replays them on request, at exit or
 * from a signal handler. RememberTty fills a free slot under the mutex and sets active last;
 * RestoreSlot takes it by swapping active to false, so of several ways out that reach a slot only
 * the first replays it. The records use fixed storage because a signal handler must not allocate.
 */
#include "screen/private/tty_restore.hpp"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace velbor {

namespace {

constexpr std::size_t kMaxOutput = 64;

struct Slot {
  std::atomic<bool> active{false};
  int out_fd = -1;
  int modes_fd = -1;
  termios modes{};
  std::array<char, kMaxOutput> output{};
  std::size_t output_length = 0;
};

std::array<Slot, 4> g_slots;
std::mutex g_slots_mutex;  // for taking slots; restoring needs no lock

constexpr int kFatalSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
// Caught only when nothing else has claimed them: a program that turns them into Ctrl-Break
// restores through its own way out.
constexpr int kTerminatingSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
// Linux numbers its signals 1 to 64, and g_previous is indexed by that number.
constexpr int kSignalCount = 65;
std::array<struct sigaction, kSignalCount> g_previous{};

void RestoreSlot(Slot& slot) {
  if (!slot.active.exchange(false)) return;
  std::size_t written = 0;
  while (written < slot.output_length) {
    const ssize_t n =
        write(slot.out_fd, slot.output.data() + written, slot.output_length - written);
    if (n > 0) {
      written += static_cast<std::size_t>(n);
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else {
      // Any other failure gives up on the bytes, but the modes below are still set back.
      break;
    }
  }
  if (slot.modes_fd >= 0) tcsetattr(slot.modes_fd, TCSANOW, &slot.modes);
}

void RestoreAll() {
  for (Slot& slot : g_slots) RestoreSlot(slot);
}

extern "C" void RestoreAtExit() {
  RestoreAll();
}

// Restores, then lets the signal do what it would have done without us.
extern "C" void OnSignal(int signal) {
  // write and tcsetattr may change errno while the interrupted code has yet to read it.
  const int saved_errno = errno;
  RestoreAll();
  // Has to come before raise, or the signal would come back to this handler.
  sigaction(signal, &g_previous[signal], nullptr);
  raise(signal);  // delivered when this handler returns
  errno = saved_errno;
}

void Install(int signal, bool only_if_default) {
  struct sigaction previous {};
  sigaction(signal, nullptr, &previous);
  // An ignored signal counts as claimed too: under nohup, SIGHUP stays ignored.
  if (only_if_default && previous.sa_handler != SIG_DFL) return;
  g_previous[signal] = previous;
  struct sigaction action {};
  action.sa_handler = OnSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;
  sigaction(signal, &action, nullptr);
}

// A second round would record OnSignal as the previous action of the fatal signals, and it would
// then raise them to itself for ever.
void InstallOnce() {
  static std::once_flag once;
  std::call_once(once, [] {
    std::atexit(RestoreAtExit);
    for (int signal : kFatalSignals) Install(signal, false);
    for (int signal : kTerminatingSignals) Install(signal, true);
  });
}

}  // namespace

int RememberTty(int out_fd, std::string_view output, int modes_fd, const termios& modes) {
  InstallOnce();
  std::lock_guard lock(g_slots_mutex);
  for (std::size_t i = 0; i < g_slots.size(); ++i) {
    Slot& slot = g_slots[i];
    if (slot.active.load()) continue;
    slot.out_fd = out_fd;
    slot.modes_fd = modes_fd;
    slot.modes = modes;
    slot.output_length = std::min(output.size(), kMaxOutput);
    std::memcpy(slot.output.data(), output.data(), slot.output_length);
    // Last, so that a handler arriving earlier passes over a half-filled slot.
    slot.active.store(true);
    return static_cast<int>(i);
  }
  return -1;
}

void RestoreTty(int slot) {
  // Lets a caller hand back the -1 of a failed RememberTty.
  if (slot < 0 || slot >= static_cast<int>(g_slots.size())) return;
  RestoreSlot(g_slots[static_cast<std::size_t>(slot)]);
}

}  // namespace velbor
