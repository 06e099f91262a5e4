#include "signals/terminal_signals.hpp"

#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "signals/private/terminal_stops.hpp"
#include "signals/private/wake_pipe.hpp"
#include "signals/stop_signals.hpp"

namespace velbor {

namespace {

constexpr std::size_t kMaxLeave = 64;
constexpr std::size_t kMaxMove = 48;

// Bytes kept where a handler can read them: no allocation, nothing freed while the slot is in use.
template <std::size_t kSize>
struct Bytes {
  std::array<char, kSize> data{};
  std::size_t length = 0;

  void Set(std::string_view bytes) {
    length = std::min(bytes.size(), kSize);
    std::memcpy(data.data(), bytes.data(), length);
  }
};

struct Slot {
  std::atomic<bool> active{false};
  // The program's modes are on the terminal: set at the take, cleared at every hand back.
  std::atomic<bool> taken{false};
  int out_fd = -1;
  int modes_fd = -1;
  termios found_modes{};
  termios program_modes{};
  Bytes<kMaxLeave> leave;
  Bytes<kMaxMove> to_row_26;
  Bytes<kMaxMove> to_row_25;
};

std::array<Slot, 4> g_slots;
std::mutex g_slots_mutex;  // for taking and giving back slots; handlers take none
int g_slots_in_use = 0;    // under the mutex

std::atomic<unsigned long> g_redraws{0};
WakePipe g_redraw_wake;

constexpr int kFatalSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
// Taken only when nothing else has claimed them: a program that turns them into Ctrl-Break
// hands the terminal back through its own way out.
constexpr int kTerminatingSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
constexpr int kSignalCount = 65;
std::array<struct sigaction, kSignalCount> g_previous{};
std::array<void (*)(int), kSignalCount> g_installed{};  // our handler, where one is installed

void WriteAll(int fd, const char* bytes, std::size_t length) {
  std::size_t written = 0;
  while (written < length) {
    const ssize_t n = write(fd, bytes + written, length - written);
    if (n > 0) {
      written += static_cast<std::size_t>(n);
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else {
      return;  // the terminal has gone
    }
  }
}

template <std::size_t kSize>
void WriteAll(int fd, const Bytes<kSize>& bytes) {
  WriteAll(fd, bytes.data.data(), bytes.length);
}

// Whether the program's process group has the terminal; a terminal that is not the controlling
// one (tcgetpgrp fails) is the program's alone.
bool InForeground(const Slot& slot) {
  const pid_t group = tcgetpgrp(slot.modes_fd >= 0 ? slot.modes_fd : slot.out_fd);
  return group < 0 || group == getpgrp();
}

const Bytes<kMaxMove>& UnderTheScreen(const Slot& slot) {
  winsize size{};
  const bool more_rows = ioctl(slot.out_fd, TIOCGWINSZ, &size) == 0 && size.ws_row > 25;
  return more_rows ? slot.to_row_26 : slot.to_row_25;
}

// The found modes back and the leave bytes out, when the program has the terminal.
void HandBackSlot(Slot& slot, bool under_the_screen) {
  if (!slot.taken.exchange(false)) return;
  if (under_the_screen) WriteAll(slot.out_fd, UnderTheScreen(slot));
  WriteAll(slot.out_fd, slot.leave);
  if (slot.modes_fd >= 0) tcsetattr(slot.modes_fd, TCSANOW, &slot.found_modes);
}

void HandBackAll(bool under_the_screen) {
  for (Slot& slot : g_slots) {
    if (slot.active.load() && InForeground(slot)) HandBackSlot(slot, under_the_screen);
  }
}

void AskRedraw() {
  g_redraws.fetch_add(1);
  g_redraw_wake.Wake();
}

void TakeAgainAll() {
  bool taken = false;
  for (Slot& slot : g_slots) {
    if (!slot.active.load() || !InForeground(slot)) continue;
    if (slot.modes_fd >= 0) tcsetattr(slot.modes_fd, TCSANOW, &slot.program_modes);
    slot.taken.store(true);
    taken = true;
  }
  if (taken) AskRedraw();
}

extern "C" void HandBackAtExit() {
  HandBackAll(true);
}

// Hands back, then lets the signal do what it would have done without us.
extern "C" void OnEndingSignal(int signal) {
  const int saved_errno = errno;
  HandBackAll(true);
  sigaction(signal, &g_previous[static_cast<std::size_t>(signal)], nullptr);
  raise(signal);  // delivered when this handler returns
  errno = saved_errno;
}

extern "C" void OnResizeSignal(int) {
  AskRedraw();
}

void Install(int signal, void (*handler)(int), int flags, bool only_if_default) {
  struct sigaction previous {};
  sigaction(signal, nullptr, &previous);
  if (only_if_default && previous.sa_handler != SIG_DFL) return;
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  // A handler that sets modes must not be stopped by the SIGTTOU that setting them can raise,
  // nor handed a second stop halfway.
  for (int stop : kStopSignals) sigaddset(&action.sa_mask, stop);
  action.sa_flags = flags;
  g_previous[static_cast<std::size_t>(signal)] = previous;
  g_installed[static_cast<std::size_t>(signal)] = handler;
  sigaction(signal, &action, nullptr);
}

// The dispositions from before the first terminal, where nothing has taken a signal since.
void UninstallAll() {
  for (int signal = 1; signal < kSignalCount; ++signal) {
    void (*handler)(int) = g_installed[static_cast<std::size_t>(signal)];
    if (handler == nullptr) continue;
    g_installed[static_cast<std::size_t>(signal)] = nullptr;
    struct sigaction current {};
    sigaction(signal, nullptr, &current);
    if (current.sa_handler == handler) {
      sigaction(signal, &g_previous[static_cast<std::size_t>(signal)], nullptr);
    }
  }
}

void InstallAll() {
  static std::once_flag at_exit;
  std::call_once(at_exit, [] { std::atexit(HandBackAtExit); });
  g_redraw_wake.Open();
  for (int signal : kFatalSignals) Install(signal, OnEndingSignal, 0, false);
  for (int signal : kTerminatingSignals) Install(signal, OnEndingSignal, 0, true);
  // The stops and the continue stay caught once a terminal has been taken: with none left the
  // handler stops the program as the default would.
  CatchStopSignals();
  // Reads and writes go on after a change of size; a wait in poll returns, and looks.
  Install(SIGWINCH, OnResizeSignal, SA_RESTART, false);
}

}  // namespace

namespace terminal_stops {

void HandBackForStop() {
  HandBackAll(true);
}

void TakeAgainAfterStop() {
  TakeAgainAll();
}

}  // namespace terminal_stops

TerminalSignals::TerminalSignals(const TerminalHandback& handback) {
  std::lock_guard lock(g_slots_mutex);
  for (std::size_t i = 0; i < g_slots.size(); ++i) {
    Slot& slot = g_slots[i];
    if (slot.active.load()) continue;
    slot.out_fd = handback.out_fd;
    slot.modes_fd = handback.modes_fd;
    slot.found_modes = handback.found_modes;
    slot.program_modes = handback.program_modes;
    slot.leave.Set(handback.leave);
    slot.to_row_26.Set(handback.to_row_26);
    slot.to_row_25.Set(handback.to_row_25);
    if (g_slots_in_use++ == 0) InstallAll();
    slot.taken.store(true);
    slot.active.store(true);
    slot_ = static_cast<int>(i);
    return;
  }
}

void TerminalSignals::HandBack() {
  if (slot_ < 0) return;
  Slot& slot = g_slots[static_cast<std::size_t>(slot_)];
  HandBackSlot(slot, false);
  std::lock_guard lock(g_slots_mutex);
  slot.active.store(false);
  slot_ = -1;  // the slot may serve another terminal from now on
  if (--g_slots_in_use == 0) UninstallAll();
}

unsigned long TerminalSignals::RedrawCount() {
  return g_redraws.load();
}

int TerminalSignals::RedrawWakeFd() {
  return g_redraw_wake.read_fd();
}

void TerminalSignals::TakeRedrawWake() {
  g_redraw_wake.Drain();
}

void TerminalSignals::StopForInput() {
  kill(0, SIGTTIN);
}

}  // namespace velbor
