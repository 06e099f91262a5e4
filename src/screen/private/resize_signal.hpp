#pragma once
// SIGWINCH, the terminal's window changing its size: counted, so that a presenter can tell that
// what the terminal shows is no longer what it sent, and made readable on a descriptor, so that a
// key wait wakes up to show the screen again.

namespace velbor {

// Catches SIGWINCH from now on; the first call for the process installs the handler.
void CatchResizeSignal();
// Changes of size so far.
unsigned long ResizeCount();
// Readable from a change of size until TakeResizeWake; -1 before CatchResizeSignal.
int ResizeWakeFd();
void TakeResizeWake();

}  // namespace velbor
