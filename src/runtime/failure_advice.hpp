#pragma once
// What a failure's report adds for a person: where on the host it happened and what to do next
// ("no velbor.cfg in /srv/bbs: ..."). Every such text is made here, so that they read alike.
#include <string>
#include <string_view>

#include "dos/dos_error.hpp"
#include "dos/dos_file_system.hpp"
#include "dos/path_facts.hpp"

namespace velbor {

// What the failed operation was after, which decides the next step a text names.
enum class FailedOn {
  kConfigFile,  // velbor.cfg in the start directory, to read
  kUserFile,    // SFUSERS.Dat in the work path, to read and write
  kLogOpen,     // velbor.log, which exists, to append to
  kLogCreate,   // velbor.log, to be made in the work path
  kWorkPath,    // the directory of WorkPath, to enter
  kDataPath,    // the directory of DataPath, to enter
};

// The text for `error` on `dos_path` (a name in the current directory, or a directory path);
// empty where there is nothing to add.
std::string FailureAdvice(const DosFileSystem& dos, std::string_view dos_path, DosError error,
                          FailedOn failed_on);
// The same from facts gathered before.
std::string FailureAdvice(const PathFacts& facts, std::string_view dos_path, DosError error,
                          FailedOn failed_on);

}  // namespace velbor
