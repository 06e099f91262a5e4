#pragma once
// A write the host cannot make comes back to the program as an error, never as a signal that ends
// it halfway through the board: SIGPIPE when the transcript's reader has gone (the run goes on
// without its transcript) and SIGXFSZ at the file-size limit (a write cut short, taken back and
// reported with 101).
namespace velbor {

void IgnoreWriteSignals();

}  // namespace velbor
