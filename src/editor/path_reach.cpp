#include "editor/path_reach.hpp"

#include <filesystem>
#include <optional>
#include <system_error>

#include "ascii/ascii_case.hpp"
#include "editor/host_facts.hpp"

namespace velbor::editor {

namespace {

namespace fs = std::filesystem;

constexpr bool IsSeparator(char c) {
  return c == '\\' || c == '/';
}

bool IsAsciiLetter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// The dosdevices/ entry of a letter as the drive links are read: matched without regard to case,
// the first in byte order where there are several; nullopt when there is none.
std::optional<fs::path> DriveLink(const std::string& start_dir, char letter) {
  std::optional<fs::path> link;
  std::error_code error;
  for (fs::directory_iterator entry(fs::path(start_dir) / "dosdevices", error);
       !error && entry != fs::directory_iterator(); entry.increment(error)) {
    const std::string name = entry->path().filename().string();
    if (name.size() != 2 || name[1] != ':' || AsciiUpper(name[0]) != letter) continue;
    if (!link || name < link->filename().string()) link = entry->path();
  }
  return link;
}

// Why a drive letter leads nowhere: no link, or a link to nothing, to something else or to a
// directory out of the user's reach.
std::string WhyNoDrive(const std::string& start_dir, char letter) {
  const std::optional<fs::path> link = DriveLink(start_dir, letter);
  if (!link) {
    return "no link " + Printable((fs::path(start_dir) / "dosdevices").string()) + "/" +
           static_cast<char>(AsciiLower(letter)) + ":";
  }
  std::error_code error;
  const fs::path target = fs::is_symlink(*link, error) ? fs::read_symlink(*link, error) : *link;
  const std::string leads = Printable(link->string()) + " leads to " + Printable(target.string());
  const fs::file_status status = fs::status(*link, error);
  if (error == std::errc::permission_denied)
    return leads + ", which " + ThisUser() + " may not reach";
  if (!fs::exists(status)) return leads + ", which is not there";
  if (fs::is_directory(status)) return leads + ", which " + ThisUser() + " may not reach";
  return leads + ", which is not a directory";
}

// Why the walk from `parent` to its entry `name` stopped with `error`.
std::string WhyNotFrom(const std::string& parent, std::string_view name, DosError error) {
  switch (error) {
    case DosError::kFileNotFound:
    case DosError::kPathNotFound:
      return "no " + Printable(name) + " in " + Printable(parent);
    case DosError::kAccessDenied:
      return Printable(parent) + " may not be read by " + ThisUser();
    default:
      return std::string(DosErrorText(error)) + " in " + Printable(parent);
  }
}

// What stops a change to `path`, found by resolving it one component at a time from where it
// starts (a drive's root or current directory, the host's root, the current directory).
std::string WhyNot(const DosFileSystem& dos, const std::string& start_dir, std::string_view path,
                   DosError error) {
  path = path.substr(0, path.find('\0'));  // a NUL ends a DOS path
  std::size_t start = 0;
  char letter = dos.current_drive();
  if (path.size() >= 2 && path[1] == ':' && IsAsciiLetter(path[0])) {
    letter = AsciiUpper(path[0]);
    start = 2;
  }
  if (error == DosError::kInvalidDrive && letter != '\0') return WhyNoDrive(start_dir, letter);
  if (start < path.size() && IsSeparator(path[start])) ++start;
  DosResult<std::string> reached = dos.ResolveExisting(path.substr(0, start));
  if (!reached.ok()) return std::string(DosErrorText(reached.error()));
  std::string parent = reached.value();
  for (std::size_t begin = start; begin < path.size();) {
    std::size_t end = begin;
    while (end < path.size() && !IsSeparator(path[end])) ++end;
    const std::string_view name = path.substr(begin, end - begin);
    begin = end + 1;
    if (name.empty()) continue;
    reached = dos.ResolveExisting(path.substr(0, end));
    if (!reached.ok()) return WhyNotFrom(parent, name, reached.error());
    std::error_code host_error;
    if (!fs::is_directory(reached.value(), host_error)) {
      return Printable(reached.value()) + " is not a directory";
    }
    parent = reached.value();
  }
  // Every component is there: the host refused the change itself.
  return std::string(DosErrorText(error)) + " at " + Printable(parent);
}

}  // namespace

PathReach ChangeDirAndTell(DosFileSystem& dos, const std::string& start_dir,
                           std::string_view path) {
  const DosError error = dos.ChangeDir(path);
  if (error == DosError::kNone) return PathReach{error, dos.CurrentHostDir(), {}};
  return PathReach{error, {}, WhyNot(dos, start_dir, path, error)};
}

}  // namespace velbor::editor
