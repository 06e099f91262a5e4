#pragma once
// The signals of a terminal that a program has taken (put in modes of its own): every way out
// hands it back as it was found, a stop hands it back before the process stops, the continue
// takes it again, and the continue and a change of the window's size ask for the whole screen to
// be drawn again. A handler only writes bytes and sets modes prepared beforehand, which is safe
// inside a signal handler.
#include <termios.h>

#include <string_view>

namespace velbor {

// How a terminal is handed back and taken again; TerminalSignals keeps a copy.
struct TerminalHandback {
  int out_fd = -1;          // where the bytes go
  int modes_fd = -1;        // whose modes are set; -1 when the program sets none
  termios found_modes{};    // as the terminal was found: set back at every hand back
  termios program_modes{};  // as the program runs on it: set again when it continues
  std::string_view leave;   // written at every hand back: the default colours, the cursor shown
  // Written before `leave` when a signal ends or stops the program with its screen standing: the
  // cursor to the first column of row 26, or on a terminal that has no more rows to that of row 25
  // and a line feed that scrolls the screen up one row, so that what the shell writes next comes
  // under the screen.
  std::string_view to_row_26;
  std::string_view to_row_25;
};

class TerminalSignals {
 public:
  // Takes the terminal; the program sets its modes right after. From now until HandBack:
  // - the exit, fatal signals (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT) and the terminating
  //   ones nothing else catches (SIGINT, SIGTERM, SIGHUP, SIGQUIT) hand the terminal back, and
  //   the signals then do what they would have done;
  // - SIGTSTP, SIGTTIN and SIGTTOU hand it back (when the program has it in the foreground) and
  //   stop the process, once no StopsWait holds; SIGCONT in the foreground sets the program's
  //   modes again (both handlers are in stop_signals.hpp);
  // - SIGCONT in the foreground and SIGWINCH ask for a redraw.
  // Up to four terminals at once; a fifth is taken without these.
  explicit TerminalSignals(const TerminalHandback& handback);
  ~TerminalSignals() { HandBack(); }
  TerminalSignals(const TerminalSignals&) = delete;
  TerminalSignals& operator=(const TerminalSignals&) = delete;

  // Writes `leave` and sets the found modes now, once; with the last terminal handed back the
  // signals are let go, all but the stops, which then stop the program as by default, and the
  // continue, which is then only counted.
  void HandBack();

  // How often a redraw has been asked for so far.
  static unsigned long RedrawCount();
  // Readable from a request for a redraw until TakeRedrawWake; -1 before the first terminal.
  static int RedrawWakeFd();
  static void TakeRedrawWake();
  // The stop for a program that would read its terminal from the background: SIGTTIN to the
  // process group, as the terminal sends it.
  static void StopForInput();

 private:
  int slot_ = -1;
};

}  // namespace velbor
