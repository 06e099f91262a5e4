#include "checker/run_frame.hpp"

#include "program/halt_report.hpp"
#include "runtime/failure_advice.hpp"
#include "signals/stop_signals.hpp"

namespace velbor::checker {

int RunInFrame(const std::string& start_dir, ListingCache listings, VelborMode& mode) {
  std::optional<ProgramHalt> halt;
  {
    // Every mode locks records and the log: a stop waits for the unlock, with a screen or without.
    CatchStopSignals();
    SystemClock clock;
    // velbor reads no keys: Ctrl-C at the terminal stays a signal.
    ProgramScreen screen(clock, CtrlC::kSignal, {kProgramName, "velbor -q runs without a screen"},
                         mode.screen_use());
    DosFileSystem dos(start_dir, listings);
    RunFrame frame{clock, screen, dos, screen.console()};
    try {
      mode.Run(frame);
    } catch (const ProgramHalt& stop) {
      halt = stop;
      // An open refused a place someone changed after the look at the board: it ends as the
      // look's refusal does.
      halt->exit_code = StopExitCode(dos, halt->exit_code);
    }
    if (halt && (!halt->report.empty() || !halt->advice.empty() || mode.keeps_lines())) {
      screen.HandBackTerminal();
    }
    // The screen goes here (and with it the transcript's open last line, printed when the
    // presenter goes), so that what the mode says comes under it.
  }
  return mode.End(halt);
}

int TellStop(const ProgramHalt& halt, bool words_shown) {
  TellHalt(kProgramName, halt, words_shown);
  return halt.exit_code;
}

}  // namespace velbor::checker
