#pragma once
// The directory a program starts in, where velbor.cfg and the dosdevices/ links are: the current
// directory, or the one -C/--directory names (each -C relative to the one before, as make, tar
// and git take it). The host may have removed it under the program's feet (a cwd deleted in
// another shell); then there is no such path to start from.
#include <string>
#include <string_view>
#include <vector>

namespace velbor {

struct StartDir {
  std::string path;   // a host path; empty when there is none
  int exit_code = 0;  // without a path: the DOS error code to end with (3 path not found, ...)
};

// Changes into each of `change_to` in turn, then gives the current directory. Without one, what
// failed has been said on standard error ("velbor: cannot change to '/srv/bbs' (-C): No such file
// or directory").
StartDir StartDirectory(std::string_view program_name, const std::vector<std::string>& change_to);

}  // namespace velbor
