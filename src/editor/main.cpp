// velborcf: creates velbor.cfg when it is missing and edits its fields through a lettered menu.
#include <unistd.h>

#include <memory>
#include <optional>
#include <string>

#include "clock/clock.hpp"
#include "codepage/host_text.hpp"
#include "dos/dos_file_system.hpp"
#include "editor/config_command.hpp"
#include "editor/editor_run.hpp"
#include "halt/halt.hpp"
#include "program/board_trust.hpp"
#include "program/code_page_option.hpp"
#include "program/halt_report.hpp"
#include "program/options.hpp"
#include "program/program_screen.hpp"
#include "program/run_as_user.hpp"
#include "program/start_directory.hpp"
#include "runtime/failure_advice.hpp"
#include "screen/keyboard.hpp"
#include "screen/line_input.hpp"
#include "screen/speaker.hpp"
#include "signals/write_signals.hpp"

namespace {

constexpr velbor::ProgramOption kOptions[] = {
    {'C', "directory", "run as if started in DIR: edit DIR/velbor.cfg", "DIR"},
    {'\0', "show",
     "print the ten settings, one a line, with the host\n"
     "directory velbor reaches with each path, or why not"},
    {'\0', "set",
     "set each NAME=VALUE argument, all in one write of\n"
     "velbor.cfg; none when one of them is refused"},
    {'\0', "create",
     "make velbor.cfg with the defaults (and --set's\n"
     "values); an existing one is never overwritten"},
    {'\0', "check",
     "print each setting that makes no sense, with its\n"
     "menu letter, and end with 1 when there is one"},
    {'\0', "json", "with --show or --check: one JSON document, not text"},
    velbor::kUserOption,
    velbor::kCodePageOption,
};

constexpr velbor::ProgramUsage kUsage{
    .name = "velborcf",
    .options = kOptions,
    .description =
        "  or:  velborcf [-C DIR] [--create] [--set NAME=VALUE...] [--show] [--check]\n"
        "  or:  velborcf [-C DIR] [--show] [--check] --json\n"
        "Create and edit velbor.cfg, the settings of velbor(1), in the current directory:\n"
        "when the file does not open velborcf offers to make it with the defaults, then\n"
        "each letter of its menu changes one field, saved at once. Keys come from the\n"
        "terminal, or from standard input when there is none. With --show, --set,\n"
        "--create or --check it shows no menu, only text, for scripts.\n",
    .details =
        "Settings (NAME for --set, or the menu's letter):\n"
        "  A unaffected-level-1    F ratio-level\n"
        "  B unaffected-level-2    G work-path (at most 15 characters)\n"
        "  C unaffected-level-3    H downgrade-level\n"
        "  D unaffected-level-4    I upgrade-level\n"
        "  E unaffected-level-5    J data-path (at most 20 characters)\n"
        "The levels and the ratio are whole numbers from -32768 to 32767.\n"
        "\n"
        "Examples:\n"
        "  velborcf --set ratio-level=12 work-path='d:\\sf\\work'\n"
        "  velborcf --show\n"
        "  velborcf --check || echo 'velbor.cfg needs a look'\n"
        "  velborcf -C /srv/bbs2 --create --set data-path='e:\\sf'\n",
    .exit_status =
        "Exit status:\n"
        "  0    the menu was left with Q or Esc; --show, --set or --create done\n"
        "  1    the dialog was answered N, the logo could not start, --show's text\n"
        "       could not be written, --check found a setting that makes no sense\n"
        "  2    file not found: velbor.cfg went before it could be opened; --show or\n"
        "       --set without a velbor.cfg\n"
        "  3    path not found: the start directory is gone\n"
        "  4    too many open files\n"
        "  5    access denied: velbor.cfg or its directory may not be read or written\n"
        "  80   file exists: --create found a velbor.cfg\n"
        "  100  short read: velbor.cfg is shorter than 53 bytes\n"
        "  101  short write: the disk is full or the file-size limit is reached\n"
        "  64   usage error: an unknown option, an argument, an unknown setting or\n"
        "       code page\n"
        "  65   a --set value out of its setting's limits, or with a character the\n"
        "       code page lacks: velbor.cfg left as it was\n"
        "  67   --user names no user of this host\n"
        "  77   as root: a board others may change; not root: --user of another user\n"
        "  255  stopped by Ctrl-C, SIGINT, SIGTERM or SIGHUP (at once, also in the logo,\n"
        "       the chime and the farewell), or the keys ran out\n"
        "Codes 2 to 101 are run-time errors, reported as \"Runtime error N what\"\n"
        "(--show, --set, --create: \"velborcf: what: the error (runtime error N)\").\n",
    .operands = {.most = velbor::kAnyNumber},  // --set's NAME=VALUE, refused without it
    .shown = velbor::LocaleTextShown,
};

}  // namespace

int main(int argc, char* argv[]) {
  using namespace velbor;
  // A write the host cannot make is an error to tell from the first write on, the command line's
  // answers among them: never a signal that kills.
  IgnoreWriteSignals();
  // The locale first: the command line's messages are in its characters.
  TakeHostLocale();
  // Answered before anything is opened: no screen, no velbor.cfg made.
  const CommandLine command = ParseCommandLine(argc, argv, kUsage);
  if (command.exit_status) return *command.exit_status;
  if (const std::optional<int> usage_error = TakeCodePages(command, kUsage)) return *usage_error;
  const editor::ConfigCommand config = editor::ReadConfigCommand(command, kUsage);
  if (config.exit_status) return *config.exit_status;
  if (const std::optional<int> refused = RunAsUser(kUsage.name, command)) return *refused;
  const StartDir start = StartDirectory(kUsage.name, command.ArgumentsOf("directory"));
  if (start.path.empty()) return start.exit_code;
  const std::string& start_dir = start.path;
  if (const auto refused = RefuseBoardOthersMayChange(kUsage.name, start_dir)) return *refused;
  // Text for a script: no logo, no screen, no keys.
  if (config.Wanted()) return editor::RunConfigCommand(config, start_dir);
  using editor::EditorParts;
  using editor::RunEditor;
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
  DosFileSystem dos(start_dir);
  EditorParts parts{dos, screen.console(), screen.kit(), keyboard, input, speaker};
  try {
    return RunEditor(parts, [&] { screen.ShowLogo(); });
  } catch (const ProgramHalt& halt) {
    // Under the screen: the report in words (the screen may cut it) and where it happened.
    if (!halt.report.empty() || !halt.advice.empty()) {
      screen.HandBackTerminal();
      TellHalt(kUsage.name, halt, screen.transcript() || halt.report.empty());
    }
    // An open refused a place someone changed after the look: as the look's refusal.
    return StopExitCode(dos, halt.exit_code);
  }
}
