#pragma once
// A second process that keeps one DosFileSystem for its whole life and looks names up in it when
// told to, so the test process can change the directories in between as a board node or the sysop
// would. Each answer comes with what a DosFileSystem made afresh, listing every time, answers in
// the same process at the same moment.
#include <sys/types.h>

#include <cstdint>
#include <string>

#include "dos/dos_file_system.hpp"
#include "support/dos_result_text.hpp"

namespace velbor::test {

class LookupProcess {
 public:
  static constexpr uid_t kSameUser = static_cast<uid_t>(-1);

  // Runs as `uid` (with that number as its group too) unless kSameUser.
  LookupProcess(const std::string& start_dir, ListingCache cache, uid_t uid = kSameUser);
  ~LookupProcess();
  LookupProcess(const LookupProcess&) = delete;
  LookupProcess& operator=(const LookupProcess&) = delete;

  struct Answer {
    std::string existing;        // ResolveExisting of the kept file system
    std::string for_create;      // ResolveForCreate of the kept file system
    std::string fresh_existing;  // the same of a fresh one
    std::string fresh_for_create;
    std::uint64_t listings = 0;  // read by the kept file system so far
  };

  // ChangeDir on the kept file system: "error N" or "". The fresh ones name its current
  // directory from the root.
  std::string ChangeDir(const std::string& dos_path);
  Answer Resolve(const std::string& dos_path);

 private:
  std::string Ask(const std::string& command);

  pid_t pid_ = -1;
  int channel_ = -1;
};

}  // namespace velbor::test
