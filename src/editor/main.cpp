// velborcf: creates velbor.cfg when it is missing and edits its fields through a lettered menu.
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <memory>

#include "clock/clock.hpp"
#include "dos/dos_file_system.hpp"
#include "editor/editor_run.hpp"
#include "graphics/graph.hpp"
#include "graphics/terminal_display.hpp"
#include "logo/logo.hpp"
#include "runtime/halt.hpp"
#include "screen/break_flag.hpp"
#include "screen/cell_grid.hpp"
#include "screen/console.hpp"
#include "screen/headless_presenter.hpp"
#include "screen/keyboard.hpp"
#include "screen/line_input.hpp"
#include "screen/speaker.hpp"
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
  // velborcf reads keys: Ctrl-C typed at the terminal arrives as a key and is Ctrl-Break.
  std::unique_ptr<Terminal> terminal = Terminal::Open(STDIN_FILENO, STDOUT_FILENO, CtrlC::kKeyByte);
  std::unique_ptr<TerminalPresenter> on_terminal;
  std::unique_ptr<HeadlessPresenter> headless;
  Presenter* presenter = nullptr;
  if (terminal != nullptr && terminal->can_address_cursor()) {
    on_terminal = std::make_unique<TerminalPresenter>(*terminal, console);
    presenter = on_terminal.get();
  } else {
    headless = std::make_unique<HeadlessPresenter>(stdout);
    presenter = headless.get();
  }
  console.SetPresenter(presenter);

  // Keys from the terminal when there is one, else from standard input (a script).
  std::unique_ptr<KeySource> keys;
  if (terminal != nullptr) {
    keys = std::make_unique<TerminalKeys>(*terminal);
  } else {
    keys = std::make_unique<StreamKeys>(STDIN_FILENO);
  }
  Keyboard keyboard(console, *keys);
  LineInput input(console, keyboard);
  PcSpeaker speaker(terminal != nullptr ? STDOUT_FILENO : -1, [presenter] { presenter->Bell(); });

  std::unique_ptr<GraphicsDisplay> display;
  if (terminal != nullptr) {
    display = std::make_unique<TerminalDisplay>(*terminal);
  } else {
    display = std::make_unique<HeadlessDisplay>();
  }
  Graph graph(*display, grid);
  const LogoStep show_logo = [&] {
    ShowLogo(console, graph);
    if (on_terminal) on_terminal->Invalidate();  // the graphics screen was drawn past it
  };

  WindowKit kit(console);
  DosFileSystem dos(std::filesystem::current_path().string());
  EditorParts parts{dos, console, kit, keyboard, input, speaker};
  int exit_code = 0;
  try {
    exit_code = RunEditor(parts, show_logo);
  } catch (const ProgramHalt& halt) {
    exit_code = halt.exit_code;
  }
  console.Present();
  return exit_code;
}
