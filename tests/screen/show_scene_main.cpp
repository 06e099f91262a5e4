// Draws the test scene on the terminal it runs on, then serves keys until 'q':
//   show_scene signal   Ctrl-C is SIGINT (as for the checker)
//   show_scene keys     Ctrl-C is key byte 3 (as for the editor); each key is shown as its number
// The terminal's device attributes follow the scene as "DA n,n,...". Key 'a' aborts, to show that a
// crash leaves the terminal as it was.
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "clock/clock.hpp"
#include "halt/halt.hpp"
#include "screen/break_flag.hpp"
#include "screen/console.hpp"
#include "screen/terminal.hpp"
#include "screen/terminal_presenter.hpp"
#include "screen/window_kit.hpp"
#include "show_scene.hpp"

namespace {

int Run(velbor::CtrlC ctrl_c) {
  using namespace velbor;
  BreakFlag break_flag;
  break_flag.CatchSignals();
  const auto terminal = Terminal::Open(STDIN_FILENO, STDOUT_FILENO, ctrl_c);
  if (!terminal) return 2;
  CellGrid grid;
  SystemClock clock;
  Console console(grid, clock, break_flag);
  TerminalPresenter presenter(*terminal, console);
  console.SetPresenter(&presenter);
  WindowKit kit(console);
  try {
    test::DrawShowScene(kit, console);
    const std::vector<int> attributes =
        terminal->PrimaryDeviceAttributes(std::chrono::milliseconds(5000));
    console.Write("DA");
    for (std::size_t i = 0; i < attributes.size(); ++i) {
      console.Write(i == 0 ? " " : ",");
      console.WriteInt(attributes[i]);
    }
    console.WriteLn();
    console.Present();
    for (;;) {
      std::uint8_t key = 0;
      const ReadResult read = terminal->ReadByte(key, std::chrono::milliseconds(-1));
      if (read == ReadResult::kRedraw) {
        console.Present();
        continue;
      }
      if (read == ReadResult::kNothing) {
        console.Write("");  // after a signal: Ctrl-Break is acted on at output
        return 3;           // the input has ended
      }
      if (key == 'q') break;
      if (key == 'a') std::abort();
      console.WriteInt(key);
      console.Write(" ");
      console.Present();
    }
    console.Present();
    return 0;
  } catch (const ProgramHalt& halt) {
    return halt.exit_code;
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  const std::string mode = argv[1];
  if (mode == "signal") return Run(velbor::CtrlC::kSignal);
  if (mode == "keys") return Run(velbor::CtrlC::kKeyByte);
  return 2;
}
