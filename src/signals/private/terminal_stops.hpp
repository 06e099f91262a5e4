#pragma once
// What the stop handler does with the terminals the programs have taken. Each is safe inside a
// signal handler.
namespace velbor::terminal_stops {

// A stop or a continue came, held back or not: a key wait it interrupts goes on.
void CountJobSignal();
// Every terminal the program has in the foreground: the cursor under the screen, the leave bytes,
// the modes as found.
void HandBackForStop();
// After the continue: the program's modes again on each of them, and a redraw asked for.
void TakeAgainAfterStop();

}  // namespace velbor::terminal_stops
