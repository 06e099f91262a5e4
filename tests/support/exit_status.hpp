#pragma once
// How a child process of a test ended, from the status waitpid gives.
#include <sys/wait.h>

namespace velbor::test {

struct ExitStatus {
  bool exited = false;  // by exit() or returning from main: `code` holds the status
  int code = -1;
  int signal = 0;  // the signal that ended it otherwise
};

inline ExitStatus ExitStatusOf(int raw) {
  ExitStatus status;
  status.exited = WIFEXITED(raw);
  if (status.exited) status.code = WEXITSTATUS(raw);
  if (WIFSIGNALED(raw)) status.signal = WTERMSIG(raw);
  return status;
}

}  // namespace velbor::test
