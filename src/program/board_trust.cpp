#include "program/board_trust.hpp"

#include <sysexits.h>

#include <string_view>

#include "config/config_file.hpp"
#include "config/config_record.hpp"
#include "dos/dos_file_system.hpp"
#include "program/halt_report.hpp"
#include "runtime/failure_advice.hpp"

namespace velbor {

namespace {

// What velbor opens in the work directory (any spelling reaches the same file): the user file,
// the log and the undo file beside it.
constexpr std::string_view kWorkFiles[] = {"SFUSERS.Dat", "velbor.log", "VELBOR.UND"};

std::optional<UntrustedPlace> Look(const std::string& host_path) {
  return LookTrusted(host_path).untrusted;
}

// The file of that name in the current directory, or the directory it would be made in.
std::optional<UntrustedPlace> LookAtFile(const DosFileSystem& dos, std::string_view name) {
  const DosResult<std::string> path = dos.ResolveForCreate(name);
  return path.ok() ? Look(path.value()) : std::nullopt;
}

// The link of the drive a directory path of velbor.cfg is on, and where it leads.
std::optional<UntrustedPlace> LookAtDriveLink(const DosFileSystem& dos,
                                              const std::string& dos_path) {
  const PathFacts facts = dos.FactsOf(dos_path);
  return facts.drive_link.empty() ? std::nullopt : Look(facts.drive_link);
}

}  // namespace

std::optional<UntrustedPlace> UntrustedPlaceOfBoard(const std::string& start_dir) {
  if (!ActsAsRoot()) return std::nullopt;
  if (std::optional<UntrustedPlace> place = Look(start_dir)) return place;
  DosFileSystem dos(start_dir, ListingCache::kOff);
  if (std::optional<UntrustedPlace> place = LookAtFile(dos, kConfigFileName)) return place;
  // Read as the run reads it, through the same checks.
  DosResult<DosFile> file = OpenConfigFile(dos, kConfigFileName, Access::kRead);
  if (!file.ok()) return dos.untrusted_place();
  ConfigRecord config;
  const DosError read = ReadConfigRecord(file.value(), config);
  (void)file.value().Close();
  if (read != DosError::kNone) return std::nullopt;
  // The work path first and the data path from there, as the run goes.
  if (std::optional<UntrustedPlace> place = LookAtDriveLink(dos, config.work_path)) return place;
  if (dos.ChangeDir(config.work_path) != DosError::kNone) return std::nullopt;
  if (std::optional<UntrustedPlace> place = Look(dos.CurrentHostDir())) return place;
  for (const std::string_view name : kWorkFiles) {
    if (std::optional<UntrustedPlace> place = LookAtFile(dos, name)) return place;
  }
  if (std::optional<UntrustedPlace> place = LookAtDriveLink(dos, config.data_path)) return place;
  if (dos.ChangeDir(config.data_path) != DosError::kNone) return std::nullopt;
  return Look(dos.CurrentHostDir());
}

int RefuseUntrustedPlace(std::string_view program, const UntrustedPlace& place) {
  SayOnStderr(program, UntrustedPlaceReport(place));
  SayOnStderr(program, UntrustedPlaceAdvice(program, place));
  return EX_NOPERM;
}

std::optional<int> RefuseBoardOthersMayChange(std::string_view program,
                                              const std::string& start_dir) {
  const std::optional<UntrustedPlace> place = UntrustedPlaceOfBoard(start_dir);
  if (!place) return std::nullopt;
  return RefuseUntrustedPlace(program, *place);
}

}  // namespace velbor
