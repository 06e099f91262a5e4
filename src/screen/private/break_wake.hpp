#pragma once
// Lets a blocked key read see Ctrl-Break from a signal even when the signal came just before the
// read started waiting: the signal handler also makes this descriptor readable.

namespace velbor {

// The descriptor to wait on beside the keyboard, or -1 while no flag catches signals.
int BreakWakeFd();

}  // namespace velbor
