#include "signals/stop_signals.hpp"

#include <atomic>
#include <cerrno>
#include <csignal>

#include "signals/private/terminal_stops.hpp"

namespace velbor {

namespace {

// The program is one thread; the handler runs between any two of its instructions. A hold is
// counted up before its lock is tried and down after the unlock; the handler reads the count, and
// a stop it finds held back is noted, for the end of the last hold to act on.
std::atomic<int> g_holds{0};
std::atomic<int> g_pending{0};  // the stop signal held back; 0: none
static_assert(std::atomic<int>::is_always_lock_free);

std::atomic<bool> g_caught{false};
std::atomic<unsigned long> g_job_signals{0};  // stops and continues
static_assert(std::atomic<unsigned long>::is_always_lock_free);

// The stop itself, as the signal does it by default, with the terminals handed back before it and
// taken again after it; in a process group that no shell looks after (orphaned) the system drops
// it, and the program goes on at once. Runs in the handler, with the stop signals blocked.
void StopHere(int signal) {
  terminal_stops::HandBackForStop();
  struct sigaction stop {};
  stop.sa_handler = SIG_DFL;
  sigemptyset(&stop.sa_mask);
  struct sigaction ours {};
  sigaction(signal, &stop, &ours);
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, signal);
  pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
  raise(signal);  // the process stops here, until SIGCONT
  pthread_sigmask(SIG_BLOCK, &only, nullptr);
  sigaction(signal, &ours, nullptr);
  terminal_stops::TakeAgainAfterStop();
}

extern "C" void OnStopSignal(int signal) {
  const int saved_errno = errno;
  g_job_signals.fetch_add(1);
  if (g_holds.load() > 0) {
    // The hold's end reads the note only after its count is down: it sees this one, or the count
    // this handler read was already zero.
    g_pending.store(signal);
  } else {
    // A stop noted under a hold that has just ended is this one: the program stops once.
    g_pending.store(0);
    StopHere(signal);
  }
  errno = saved_errno;
}

// A continue from a stop that was not ours to carry out (SIGSTOP) or from none at all.
extern "C" void OnContinueSignal(int) {
  const int saved_errno = errno;
  g_job_signals.fetch_add(1);
  terminal_stops::TakeAgainAfterStop();
  errno = saved_errno;
}

}  // namespace

void CatchStopSignals() {
  if (g_caught.exchange(true)) return;
  struct sigaction action {};
  action.sa_handler = OnStopSignal;
  // The handler sets modes, which can raise SIGTTOU, and must not be handed a second stop
  // halfway.
  sigemptyset(&action.sa_mask);
  for (int signal : kStopSignals) sigaddset(&action.sa_mask, signal);
  // Reads and writes go on after a stop; a wait in poll returns, and looks.
  action.sa_flags = SA_RESTART;
  for (int signal : kStopSignals) sigaction(signal, &action, nullptr);
  action.sa_handler = OnContinueSignal;
  sigaction(SIGCONT, &action, nullptr);
}

unsigned long JobSignalCount() {
  return g_job_signals.load();
}

StopsWait::StopsWait() {
  g_holds.fetch_add(1);
}

void StopsWait::End() {
  if (!holding_) return;
  holding_ = false;
  // Down first, then the note: a stop that comes between the two finds no hold and stops the
  // program itself, clearing the note; one that came before is in the note.
  if (g_holds.fetch_sub(1) != 1) return;
  if (const int signal = g_pending.exchange(0); signal != 0) raise(signal);
}

int StopsWait::Holds() {
  return g_holds.load();
}

}  // namespace velbor
