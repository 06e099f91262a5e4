#include "signals/stops_wait.hpp"

#include <initializer_list>

namespace velbor {

// Blocked, a stop signal stays pending and is delivered, to whatever handles it, as soon as the
// mask lets it through again.
StopsWait::StopsWait() {
  sigset_t stops;
  sigemptyset(&stops);
  for (int signal : {SIGTSTP, SIGTTIN, SIGTTOU}) sigaddset(&stops, signal);
  pthread_sigmask(SIG_BLOCK, &stops, &before_);
}

void StopsWait::End() {
  if (!waiting_) return;
  waiting_ = false;
  pthread_sigmask(SIG_SETMASK, &before_, nullptr);
}

}  // namespace velbor
