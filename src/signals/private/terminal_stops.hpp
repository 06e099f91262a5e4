#pragma once
// What the stop handler does with the terminals the programs have taken. Each is safe inside a
// signal handler.
#include <csignal>

namespace velbor {

// The stop signals: every handler that sets modes blocks them, as setting modes can raise SIGTTOU
// and a second stop must not come halfway.
inline constexpr int kStopSignals[] = {SIGTSTP, SIGTTIN, SIGTTOU};

}  // namespace velbor

namespace velbor::terminal_stops {

// Every terminal the program has in the foreground: the cursor under the screen, the leave bytes,
// the modes as found.
void HandBackForStop();
// After a continue: the program's modes again on each of them, and a redraw asked for.
void TakeAgainAfterStop();

}  // namespace velbor::terminal_stops
