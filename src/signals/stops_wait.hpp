#pragma once
// Stops wait while this lives: a Ctrl-Z (SIGTSTP), SIGTTIN or SIGTTOU that comes meanwhile takes
// effect only when it ends. Held around every lock of the board's files, so that a stopped
// program never holds a lock the board's nodes wait on. Guards nest: stops wait for the outermost.
// SIGSTOP cannot be made to wait.
#include <signal.h>

namespace velbor {

class StopsWait {
 public:
  StopsWait();
  ~StopsWait() { End(); }
  StopsWait(const StopsWait&) = delete;
  StopsWait& operator=(const StopsWait&) = delete;

  // Ends the wait before the guard goes (right at the unlock); a stop that came meanwhile stops
  // the program here. Later calls do nothing.
  void End();

 private:
  sigset_t before_{};  // the signal mask as it was
  bool waiting_ = true;
};

}  // namespace velbor
