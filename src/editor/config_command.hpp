#pragma once
// velborcf without its menu, for scripts and a quick look: --show prints the settings, --check
// those that make no sense, --set NAME=VALUE... changes some in one write of the record (and says
// on standard error what makes no sense of the values it stored), --create makes velbor.cfg with
// the defaults; --json gives --show's and --check's facts as one JSON document. Plain text on
// standard output, messages on standard error ("velborcf: ..."), no logo and no screen; only --set
// and --create open velbor.cfg for writing.
#include <optional>
#include <string>
#include <vector>

#include "editor/setting_assignment.hpp"
#include "program/options.hpp"

namespace velbor::editor {

struct ConfigCommand {
  bool show = false;
  bool create = false;
  bool set = false;
  bool check = false;
  bool json = false;
  std::vector<SettingChange> changes;  // --set's, to make in this order
  // Set when the command line is refused (64 a usage error, 65 a value out of its field's
  // limits): end with it.
  std::optional<int> exit_status;

  // Whether the command line asks for one of these runs rather than the menu.
  bool Wanted() const { return show || create || set || check; }
};

// What the command line asks of these runs, checked before anything is opened: every problem is
// said on standard error.
ConfigCommand ReadConfigCommand(const CommandLine& command, const ProgramUsage& usage);

// Runs them in the start directory, in this order: --create (with --set's changes in the new
// record), --set, --show, --check. The exit status: 0, the DOS error code of the step that failed,
// or 1 when --check found a setting that makes no sense.
int RunConfigCommand(const ConfigCommand& command, const std::string& start_dir);

}  // namespace velbor::editor
