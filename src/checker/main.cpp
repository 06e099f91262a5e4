// velbor: checks every user's download/upload ratio and moves levels as velbor.cfg says.
#include <filesystem>

#include "checker/checker_run.hpp"
#include "clock/clock.hpp"
#include "dos/dos_file_system.hpp"
#include "halt/halt.hpp"
#include "program/program_screen.hpp"
#include "signals/write_signals.hpp"

int main() {
  using namespace velbor;
  using checker::RunChecker;
  IgnoreWriteSignals();
  SystemClock clock;
  // velbor reads no keys: Ctrl-C at the terminal stays a signal.
  ProgramScreen screen(clock, CtrlC::kSignal, {"velbor", "velbor -q runs without a screen"});
  DosFileSystem dos(std::filesystem::current_path().string());
  try {
    return RunChecker(dos, screen.console(), screen.kit(), clock, [&] { screen.ShowLogo(); });
  } catch (const ProgramHalt& halt) {
    return halt.exit_code;
  }
}
