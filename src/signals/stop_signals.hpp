#pragma once
// The stop signals (SIGTSTP from Ctrl-Z or kill, SIGTTIN and SIGTTOU) have one handler. It hands
// back every terminal a TerminalSignals has taken and stops the process as the signal would by
// default; the continue (SIGCONT, which has one handler too) takes the terminals again. While a
// StopsWait holds, the handler only notes the stop, and the process stops when the last hold
// ends: a stopped program never holds a lock the board's nodes wait on. SIGSTOP cannot be made to
// wait, but its continue is seen.
namespace velbor {

// Catches the stop signals and SIGCONT from now on, for the whole run; later calls change
// nothing. A TerminalSignals catches them too; a program that locks the board's files without a
// terminal calls this before its first lock.
void CatchStopSignals();

// How many stops and continues have come so far, held back or not, in the foreground or not. A
// wait compares it across a pause: a key wait they interrupt goes on, and a wait for a holder
// begins again, as the time the program spent stopped is not the holder's.
unsigned long JobSignalCount();

// Stops wait while this lives. It costs no host call: a count that the handler looks at. Holds
// nest; a stop waits for the last to end. Made just before a lock is tried, ended right after the
// unlock (or the close that gives the lock back), so that nothing lies between the lock and the
// hold on either side.
class StopsWait {
 public:
  StopsWait();
  ~StopsWait() { End(); }
  StopsWait(const StopsWait&) = delete;
  StopsWait& operator=(const StopsWait&) = delete;

  // Ends the hold before the object goes; a stop that came meanwhile stops the process here,
  // when this was the last hold. Later calls do nothing.
  void End();

  // How many holds stand now.
  static int Holds();

 private:
  bool holding_ = true;
};

}  // namespace velbor
