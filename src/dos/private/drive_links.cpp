#include "dos/private/drive_links.hpp"

#include <array>
#include <filesystem>
#include <system_error>
#include <vector>

#include "dos/private/case_blind_lookup.hpp"
#include "dos/private/dos_path.hpp"

namespace velbor {

DriveTable<std::string> ReadDriveLinks(const std::string& start_dir) {
  namespace fs = std::filesystem;
  DriveTable<std::string> roots;
  const std::string devices = HostPath(start_dir, "dosdevices");
  // The emulators write the lower-case names; any other spelling is found case-blind, all letters
  // in one look at the directory.
  std::vector<std::string> link_names;
  link_names.reserve(DriveLetter::kCount);
  for (const DriveLetter drive : DriveLetter::All()) {
    link_names.push_back({AsciiLower(drive.letter()), ':'});
  }
  std::array<HostEntry, DriveLetter::kCount> links;
  if (FindEntries(devices, link_names, links) != DosError::kNone) return roots;
  for (const DriveLetter drive : DriveLetter::All()) {
    const std::string& link = links[drive.index()].name;
    if (link.empty()) continue;
    std::error_code error;
    const fs::path root = fs::canonical(HostPath(devices, link), error);
    if (!error && fs::is_directory(root, error)) roots[drive] = root.string();
  }
  return roots;
}

}  // namespace velbor
