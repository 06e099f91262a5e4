// velborcf: creates velbor.cfg when it is missing and edits its fields through a lettered menu.
#include <unistd.h>

#include <filesystem>
#include <memory>

#include "clock/clock.hpp"
#include "dos/dos_file_system.hpp"
#include "editor/editor_run.hpp"
#include "halt/halt.hpp"
#include "program/program_screen.hpp"
#include "screen/keyboard.hpp"
#include "screen/line_input.hpp"
#include "screen/speaker.hpp"
#include "signals/write_signals.hpp"

int main() {
  using namespace velbor;
  using editor::EditorParts;
  using editor::RunEditor;
  IgnoreWriteSignals();
  SystemClock clock;
  // velborcf reads keys: Ctrl-C typed at the terminal arrives as a key, which is Ctrl-Break.
  ProgramScreen screen(clock, CtrlC::kKeyByte,
                       {"velborcf",
                        "velborcf needs a terminal that can address the cursor and show colours, "
                        "e.g. TERM=xterm-256color"});
  Terminal* terminal = screen.terminal();
  // Keys from the terminal when there is one, else from standard input (a script).
  std::unique_ptr<KeySource> keys;
  if (terminal != nullptr) {
    // A resized terminal is drawn again at once, also while the editor waits for a key.
    keys = std::make_unique<TerminalKeys>(*terminal, [&screen] { screen.console().Present(); });
  } else {
    keys = std::make_unique<StreamKeys>(STDIN_FILENO);
  }
  Keyboard keyboard(screen.console(), *keys, screen.break_flag());
  LineInput input(screen.console(), keyboard);
  PcSpeaker speaker(terminal != nullptr ? STDOUT_FILENO : -1, [terminal] {
    if (terminal == nullptr) return;
    terminal->Write(terminal->caps().Bell());
    terminal->Flush();
  });
  DosFileSystem dos(std::filesystem::current_path().string());
  EditorParts parts{dos, screen.console(), screen.kit(), keyboard, input, speaker};
  try {
    return RunEditor(parts, [&] { screen.ShowLogo(); });
  } catch (const ProgramHalt& halt) {
    return halt.exit_code;
  }
}
