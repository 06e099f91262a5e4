#include "dos/private/drive_links.hpp"

#include <filesystem>
#include <system_error>
#include <vector>

#include "dos/private/case_blind_lookup.hpp"
#include "dos/private/dos_path.hpp"

namespace velbor {

std::array<std::string, kDriveCount> ReadDriveLinks(const std::string& start_dir) {
  namespace fs = std::filesystem;
  std::array<std::string, kDriveCount> roots{};
  const std::string devices = HostPath(start_dir, "dosdevices");
  // The emulators write the lower-case names; any other spelling is found case-blind, all letters
  // in one look at the directory.
  std::vector<std::string> link_names;
  for (int index = 0; index < kDriveCount; ++index) {
    link_names.push_back({static_cast<char>('a' + index), ':'});
  }
  std::array<HostEntry, kDriveCount> links;
  if (FindEntries(devices, link_names, links) != DosError::kNone) return roots;
  for (int index = 0; index < kDriveCount; ++index) {
    const std::string& link = links[static_cast<std::size_t>(index)].name;
    if (link.empty()) continue;
    std::error_code error;
    const fs::path root = fs::canonical(HostPath(devices, link), error);
    if (!error && fs::is_directory(root, error)) roots[index] = root.string();
  }
  return roots;
}

}  // namespace velbor
