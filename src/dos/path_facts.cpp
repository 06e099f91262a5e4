#include "dos/path_facts.hpp"

#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <optional>
#include <string_view>

#include "ascii/ascii_case.hpp"
#include "codepage/board_code_page.hpp"
#include "dos/dos_file_system.hpp"
#include "dos/private/case_blind_lookup.hpp"
#include "dos/private/directory_cache.hpp"
#include "dos/private/dos_path.hpp"

namespace velbor {

namespace {

bool IsDirectory(const std::string& host_path) {
  struct stat info {};
  return ::stat(host_path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// What a symbolic link says, as it says it; empty when it is none.
std::string LinkText(const std::string& host_path) {
  std::array<char, 4096> text{};
  const ssize_t length = ::readlink(host_path.c_str(), text.data(), text.size());
  if (length <= 0) return {};
  return std::string(text.data(), static_cast<std::size_t>(length));
}

// What a link that maps no drive leads to.
LinkEnd UnmappedLinkEnd(const std::string& link) {
  struct stat info {};
  if (::stat(link.c_str(), &info) != 0) {
    return errno == EACCES ? LinkEnd::kOutOfReach : LinkEnd::kMissing;
  }
  if (!S_ISDIR(info.st_mode)) return LinkEnd::kNotADirectory;
  // A directory that could not be made the drive's root: this process may not enter it.
  return LinkEnd::kOutOfReach;
}

}  // namespace

std::optional<HostAccess> HostAccessOf(const std::string& host_path) {
  struct stat info {};
  if (::stat(host_path.c_str(), &info) != 0) return std::nullopt;
  HostAccess access{info.st_uid, info.st_gid, info.st_mode, false};
  struct statvfs volume {};
  access.read_only_fs =
      ::statvfs(host_path.c_str(), &volume) == 0 && (volume.f_flag & ST_RDONLY) != 0;
  return access;
}

PathFacts DosFileSystem::FactsOf(std::string_view dos_path) const {
  PathFacts facts;
  facts.start_dir = start_dir_;
  const DosPath path = ParseDosPath(dos_path);
  std::optional<DriveLetter> drive = path.drive;
  if (!drive && !path.rooted) drive = current_drive_;
  facts.drive = drive ? drive->letter() : '\0';
  if (drive) {
    const std::string devices = HostPath(start_dir_, "dosdevices");
    const std::string link_name{AsciiLower(facts.drive), ':'};
    const DosResult<HostEntry> link = FindEntry(devices, link_name);
    facts.drive_link = HostPath(devices, link.ok() ? link.value().name : link_name);
    if (link.ok()) facts.drive_target = LinkText(facts.drive_link);
    if (DriveOf(drive).host_root.empty()) {
      facts.link_end = link.ok() ? UnmappedLinkEnd(facts.drive_link) : LinkEnd::kNoLink;
      return facts;
    }
  }
  const DosResult<Target> target = Locate(path);
  if (!target.ok()) return facts;
  const std::vector<std::string>& components = target.value().components;
  std::string dir = DriveOf(drive).host_root;
  facts.existing = dir;
  facts.host_path = dir;
  facts.found = true;
  // The first `known` components are the current directory's, as the host spells them; the rest
  // are DOS's, in the board's code page.
  const std::size_t known = target.value().known;
  const auto host_spelling = [&](std::size_t index) {
    return index < known ? components[index] : BoardToUtf8(components[index]);
  };
  // The components from `first` on, as they were asked for: the host has no spelling of them.
  const auto rest = [&](std::size_t first) {
    std::vector<std::string> asked;
    for (std::size_t index = first; index < components.size(); ++index) {
      asked.push_back(host_spelling(index));
    }
    return asked;
  };
  for (std::size_t index = 0; index < components.size(); ++index) {
    const std::string dos_name = index < known
                                     ? HostNameAsDos(components[index]).value_or(components[index])
                                     : components[index];
    const DosResult<HostEntry> entry = directories_->Find(dir, dos_name);
    const bool last = index + 1 == components.size();
    if (!entry.ok()) {
      facts.host_path = HostPath(dir, rest(index));
      facts.found = false;
      if (entry.error() == DosError::kFileNotFound) {
        facts.missing = host_spelling(index);
      } else {
        facts.unlistable = dir;
      }
      break;
    }
    const std::string next = HostPath(dir, entry.value().name);
    facts.host_path = next;
    if (!IsDirectory(next)) {
      if (!last) {
        // A file where a directory of the path was wanted: the path goes no further.
        facts.host_path = HostPath(next, rest(index + 1));
        facts.found = false;
        facts.not_a_directory = next;
      }
      break;
    }
    dir = next;
    facts.existing = dir;
  }
  facts.access = HostAccessOf(facts.found ? facts.host_path : facts.existing);
  return facts;
}

}  // namespace velbor
