// velbor: checks every user's download/upload ratio and moves levels as velbor.cfg says.
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <memory>

#include "checker/checker_run.hpp"
#include "clock/clock.hpp"
#include "dos/dos_file_system.hpp"
#include "runtime/halt.hpp"
#include "screen/break_flag.hpp"
#include "screen/cell_grid.hpp"
#include "screen/console.hpp"
#include "screen/headless_presenter.hpp"
#include "screen/terminal.hpp"
#include "screen/terminal_presenter.hpp"
#include "screen/window_kit.hpp"

int main() {
  using namespace velbor;
  SystemClock clock;
  CellGrid grid;
  BreakFlag break_flag;
  break_flag.CatchSignals();
  Console console(grid, clock, break_flag);
  // velbor reads no keys: Ctrl-C at the terminal stays a signal.
  std::unique_ptr<Terminal> terminal = Terminal::Open(STDIN_FILENO, STDOUT_FILENO, CtrlC::kSignal);
  std::unique_ptr<Presenter> presenter;
  if (terminal != nullptr && terminal->can_address_cursor()) {
    presenter = std::make_unique<TerminalPresenter>(*terminal, console);
  } else {
    presenter = std::make_unique<HeadlessPresenter>(stdout);
  }
  console.SetPresenter(presenter.get());
  WindowKit kit(console);
  DosFileSystem dos(std::filesystem::current_path().string());
  int exit_code = 0;
  try {
    exit_code = RunChecker(dos, console, kit, nullptr);
  } catch (const ProgramHalt& halt) {
    exit_code = halt.exit_code;
  }
  console.Present();
  return exit_code;
}
