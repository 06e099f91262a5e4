// velbor as built, except that its lookups list the directory every time: what the listing cache
// race proof compares the real program with.
#include <filesystem>

#include "checker/checker_run.hpp"
#include "clock/clock.hpp"
#include "dos/dos_file_system.hpp"
#include "halt/halt.hpp"
#include "program/program_screen.hpp"
#include "program/write_signals.hpp"

int main() {
  using namespace velbor;
  IgnoreWriteSignals();
  SystemClock clock;
  ProgramScreen screen(clock, CtrlC::kSignal);
  DosFileSystem dos(std::filesystem::current_path().string(), ListingCache::Off);
  try {
    return checker::RunChecker(dos, screen.console(), screen.kit(), clock,
                               [&] { screen.ShowLogo(); });
  } catch (const ProgramHalt& halt) {
    return halt.exit_code;
  }
}
