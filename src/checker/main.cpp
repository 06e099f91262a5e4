// velbor: checks every user's download/upload ratio and moves levels as velbor.cfg says.
#include <unistd.h>

#include <cstdio>
#include <filesystem>

#include "checker/checker_run.hpp"
#include "clock/clock.hpp"
#include "dos/dos_file_system.hpp"
#include "runtime/halt.hpp"
#include "screen/break_flag.hpp"
#include "screen/cell_grid.hpp"
#include "screen/console.hpp"
#include "screen/headless_presenter.hpp"

int main() {
  using namespace velbor;
  SystemClock clock;
  CellGrid grid;
  BreakFlag break_flag;
  break_flag.CatchSignals();
  Console console(grid, clock, break_flag);
  HeadlessPresenter transcript(stdout);
  console.SetPresenter(&transcript);
  DosFileSystem dos(std::filesystem::current_path().string());
  try {
    return RunChecker(dos, console);
  } catch (const ProgramHalt& halt) {
    console.Present();
    return halt.exit_code;
  }
}
