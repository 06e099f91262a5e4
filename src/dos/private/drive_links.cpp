#include "dos/private/drive_links.hpp"

#include <filesystem>
#include <system_error>

#include "dos/private/case_blind_lookup.hpp"
#include "dos/private/dos_path.hpp"

namespace velbor {

std::array<std::string, kDriveCount> ReadDriveLinks(const std::string& start_dir) {
  namespace fs = std::filesystem;
  std::array<std::string, kDriveCount> roots{};
  const std::string devices = HostPath(start_dir, {"dosdevices"});
  for (int index = 0; index < kDriveCount; ++index) {
    // The emulators write the lower-case name; another spelling is found case-blind.
    const std::string link_name = {static_cast<char>('a' + index), ':'};
    DosResult<std::string> link = FindEntry(devices, link_name);
    if (!link.ok()) continue;
    std::error_code error;
    const fs::path root = fs::canonical(HostPath(devices, {link.value()}), error);
    if (!error && fs::is_directory(root, error)) roots[index] = root.string();
  }
  return roots;
}

}  // namespace velbor
