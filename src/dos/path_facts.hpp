#pragma once
// What the host shows where a DOS path leads: gathered only when a failure is reported, so that
// the report can name the host path, the drive link and the owner and mode in the way.
#include <sys/types.h>

#include <optional>
#include <string>

namespace velbor {

// The owner, the mode and the file system of a host file or directory.
struct HostAccess {
  uid_t owner = 0;
  gid_t group = 0;
  mode_t mode = 0;            // with its type bits
  bool read_only_fs = false;  // the file system is mounted read-only
};

// Where a drive's link leads: to the drive's root, or why it maps no drive.
enum class LinkEnd {
  kDirectory,      // the drive's root
  kNoLink,         // there is no link
  kMissing,        // it leads to nothing
  kNotADirectory,  // it leads to a file
  kOutOfReach,     // it leads where this process may not look
};

struct PathFacts {
  std::string start_dir;  // the start directory, absolute
  char drive = '\0';      // the path's drive letter, upper case; '\0' for the host
  // For a drive: the link that maps it ("/srv/bbs/dosdevices/d:"), what it points at (empty when
  // there is no such link), and where it leads.
  std::string drive_link;
  std::string drive_target;
  LinkEnd link_end = LinkEnd::kDirectory;
  // The host path the path reaches: the part that exists as spelled on the host, the rest as
  // asked; and the deepest directory of it that exists.
  std::string host_path;
  std::string existing;
  bool found = false;  // host_path exists
  // Where the walk stopped short: the first name missing (as asked), a file that stands where a
  // directory was wanted, or a directory this process may not list.
  std::string missing;
  std::string not_a_directory;
  std::string unlistable;
  // Of host_path when found, else of `existing`.
  std::optional<HostAccess> access;

  // A drive letter that no link maps: nothing below it was looked at.
  bool drive_unmapped() const { return drive != '\0' && link_end != LinkEnd::kDirectory; }
};

// The access facts of one host path, following links; none when it cannot be looked at.
std::optional<HostAccess> HostAccessOf(const std::string& host_path);

}  // namespace velbor
