#pragma once
// Where a path of velbor.cfg takes velbor: the host directory that a DOS change of directory to it
// reaches, or what stands in the way, told in the host's terms (the drive link and where it leads,
// the name that is missing and the directory it is missing from).
#include <string>
#include <string_view>

#include "dos/dos_error.hpp"
#include "dos/dos_file_system.hpp"

namespace velbor::editor {

struct PathReach {
  DosError error = DosError::kNone;
  std::string host_dir;  // the current directory after the change, when it was made
  std::string why;       // when it was not: what is in the way ("no WORK in /srv/bbs/drive-d/SF")
};

// ChangeDir(path) on `dos`, whose drive links are those of `start_dir`: on success `dos` stands in
// that directory, as velbor's does after the same change. Nothing on the host is changed.
PathReach ChangeDirAndTell(DosFileSystem& dos, const std::string& start_dir, std::string_view path);

}  // namespace velbor::editor
