#include "editor/config_command.hpp"

#include <sysexits.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string_view>
#include <system_error>

#include "codepage/host_json.hpp"
#include "codepage/host_text.hpp"
#include "config/config_file.hpp"
#include "dos/dos_file_system.hpp"
#include "editor/settings_check.hpp"
#include "editor/settings_json.hpp"
#include "editor/settings_text.hpp"
#include "runtime/failure_advice.hpp"

namespace velbor::editor {

namespace {

constexpr std::string_view kProgram = "velborcf";
// --show's text that did not reach standard output: a failure velborcf handles.
constexpr int kNotShown = 1;
// --check found a setting that makes no sense.
constexpr int kSettingsMakeNoSense = 1;

// A line of the host's text (UTF-8) on standard error, in the locale's characters.
void SayLine(const std::string& line) {
  std::fprintf(stderr, "%.*s: %s\n", static_cast<int>(kProgram.size()), kProgram.data(),
               HostText(line).c_str());
}

// Where velbor.cfg is on the host: the file there in whatever case, else the name it gets.
std::string ConfigHostPath(const DosFileSystem& dos, const std::string& start_dir) {
  DosResult<std::string> found = dos.ResolveExisting(kConfigFileName);
  return found.ok() ? found.value() : start_dir + "/" + std::string(kConfigFileName);
}

// "velborcf: opening /srv/bbs/velbor.cfg: file not found (runtime error 2); velborcf --create
// makes one with the defaults", and the error's code to end with.
int Failed(const DosFileSystem& dos, std::string_view action, DosError error,
           const std::string& host_path, DosError extended = DosError::kNone) {
  std::string line = std::string(action) + " " + PrintableText(host_path) + ": " +
                     std::string(DosErrorText(error)) + " (runtime error " +
                     std::to_string(DosCode(error)) + ")";
  const FailedOn failed_on = action == "creating" ? FailedOn::kConfigCreate : FailedOn::kConfigEdit;
  const std::string next = FailureAdvice(dos, kConfigFileName, error, failed_on, extended);
  if (!next.empty()) line += "; " + next;
  SayLine(line);
  return StopExitCode(dos, DosCode(error));
}

// The whole text on standard output. A reader that quit after the lines it wanted (`| head -3`)
// has what it asked for.
int Print(const std::string& utf8_text) {
  const std::string text = HostText(utf8_text);
  const bool written = std::fwrite(text.data(), 1, text.size(), stdout) == text.size();
  if (std::fflush(stdout) == 0 && written) return 0;
  if (errno == EPIPE) return 0;
  SayLine(std::string("writing the settings: ") + std::strerror(errno));
  return kNotShown;
}

int Create(DosFileSystem& dos, const std::string& start_dir,
           const std::vector<SettingChange>& changes, ConfigRecord& record) {
  record = ConfigRecord{};  // the defaults
  ApplyChanges(changes, record);
  const DosError error = CreateNewConfigFile(dos, kConfigFileName, record);
  if (error == DosError::kNone) return 0;
  return Failed(dos, "creating", error, ConfigHostPath(dos, start_dir));
}

// What makes no sense among the settings that depend on a value just stored, on standard error;
// the values are stored all the same, as velbor takes them.
void WarnOfStored(const ConfigRecord& record, const std::vector<SettingChange>& changes,
                  const std::string& start_dir) {
  for (const SettingWarning& warning : CheckSettings(record, start_dir)) {
    const bool stored = std::ranges::any_of(changes, [&](const SettingChange& change) {
      return std::ranges::find(warning.keys, change.field->key) != warning.keys.end();
    });
    if (stored) SayLine(warning.words);
  }
}

// Reads record 0 of velbor.cfg, opened for `access`, then applies the changes and writes it once
// when there are any; the bytes behind the record stay as they are.
int ReadAndChange(DosFileSystem& dos, const std::string& start_dir, Access access,
                  const std::vector<SettingChange>* changes, ConfigRecord& record) {
  const std::string host_path = ConfigHostPath(dos, start_dir);
  DosResult<DosFile> file = OpenConfigFile(dos, kConfigFileName, access);
  if (!file.ok()) {
    return Failed(dos, "opening", file.error(), host_path, file.extended_error());
  }
  if (const DosError error = ReadConfigRecord(file.value(), record); error != DosError::kNone) {
    return Failed(dos, "reading", error, host_path);
  }
  if (changes != nullptr) {
    ApplyChanges(*changes, record);
    if (const DosError error = WriteConfigRecord(file.value(), record); error != DosError::kNone) {
      return Failed(dos, "writing", error, host_path);
    }
  }
  if (const DosError error = file.value().Close(); error != DosError::kNone) {
    return Failed(dos, "closing", error, host_path);
  }
  return 0;
}

}  // namespace

ConfigCommand ReadConfigCommand(const CommandLine& command, const ProgramUsage& usage) {
  ConfigCommand config;
  config.show = command.Has("show");
  config.create = command.Has("create");
  config.set = command.Has("set");
  config.check = command.Has("check");
  config.json = command.Has("json");
  if (config.json && !config.show && !config.check) {
    config.exit_status = UsageError(usage, "--json is only for --show and --check");
    return config;
  }
  if (!config.set) {
    if (!command.operands.empty()) {
      config.exit_status = UsageError(
          usage, "unexpected argument '" + LocaleTextShown(command.operands.front()) + "'");
    }
    return config;
  }
  if (command.operands.empty()) {
    config.exit_status = UsageError(usage, "--set needs at least one NAME=VALUE");
    return config;
  }
  SettingAssignments assignments = ParseAssignments(command.operands);
  // The values out of their limits first; a command line that is wrong ends with the usage hint.
  const SettingProblem* last_usage = nullptr;
  for (const SettingProblem& problem : assignments.problems) {
    if (problem.usage) {
      last_usage = &problem;
    } else {
      SayLine(problem.message);
    }
  }
  for (const SettingProblem& problem : assignments.problems) {
    if (problem.usage && &problem != last_usage) SayLine(problem.message);
  }
  if (last_usage != nullptr) {
    config.exit_status = UsageError(usage, HostText(last_usage->message));
  } else if (!assignments.problems.empty()) {
    config.exit_status = EX_DATAERR;
  }
  config.changes = std::move(assignments.changes);
  return config;
}

int RunConfigCommand(const ConfigCommand& command, const std::string& start_dir) {
  DosFileSystem dos(start_dir);
  ConfigRecord record;
  if (command.create) {
    if (const int status = Create(dos, start_dir, command.changes, record); status != 0) {
      return status;
    }
  } else if (command.set) {
    const int status = ReadAndChange(dos, start_dir, Access::kReadWrite, &command.changes, record);
    if (status != 0) return status;
  }
  if (command.create || command.set) WarnOfStored(record, command.changes, start_dir);
  if (!command.show && !command.check) return 0;
  if (const int status = ReadAndChange(dos, start_dir, Access::kRead, nullptr, record);
      status != 0) {
    return status;
  }
  const std::vector<SettingWarning> warnings =
      command.check ? CheckSettings(record, start_dir) : std::vector<SettingWarning>{};
  const int found = warnings.empty() ? 0 : kSettingsMakeNoSense;
  if (command.json) {
    nlohmann::json document = nlohmann::json::object();
    if (command.show) document["settings"] = SettingsJson(record, PathsReached(record, start_dir));
    if (command.check) document["warnings"] = WarningsJson(warnings);
    const int status = Print(HostJson(document) + "\n");
    return status != 0 ? status : found;
  }
  std::string text = command.show ? SettingsText(record, start_dir) : std::string();
  for (const SettingWarning& warning : warnings) text += warning.words + "\n";
  const int status = Print(text);
  return status != 0 ? status : found;
}

}  // namespace velbor::editor
