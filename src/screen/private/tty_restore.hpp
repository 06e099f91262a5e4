#pragma once
// Puts terminals back as they were found on every way out: by their owner, at exit, and from the
// handlers of fatal signals and of terminating signals that nothing else catches. The handlers
// only write bytes and set modes, which is safe inside a signal handler.
#include <termios.h>

#include <string_view>

namespace velbor {

// Remembers how to restore a terminal: the bytes to send to out_fd, then the modes to set back on
// modes_fd (none when modes_fd is -1). Gives a slot for RestoreTty, or -1 when all are taken.
int RememberTty(int out_fd, std::string_view output, int modes_fd, const termios& modes);
// Restores and forgets the slot; a slot already restored is left alone.
void RestoreTty(int slot);

}  // namespace velbor
