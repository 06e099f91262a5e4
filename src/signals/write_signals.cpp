/*
 * Ignores SIGPIPE and SIGXFSZ for the whole process, so the failing write returns EPIPE or EFBIG.
 */
#include "signals/write_signals.hpp"

#include <csignal>
#include <initializer_list>

namespace velbor {

void IgnoreWriteSignals() {
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  for (int signal : {SIGPIPE, SIGXFSZ}) sigaction(signal, &ignore, nullptr);
}

}  // namespace velbor
