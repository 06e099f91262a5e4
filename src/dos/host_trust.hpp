#pragma once
// Whether root may act on a host path that others may have laid out: every directory from / down
// to it, every symbolic link on the way and where it leads, and the file itself must belong to
// root and be writable by no group but root's and by no one else (a sticky directory, such as
// /tmp, lets others add entries but never replace root's). Each step is opened from the directory
// checked before it without following a link, and what is checked is what the host says of the
// step opened, so a link swapped in after a look leads nowhere it was not checked.
#include <sys/types.h>

#include <cstddef>
#include <map>
#include <optional>
#include <string>

#include "dos/dos_error.hpp"

namespace velbor {

// A step on the way that someone other than root may change.
struct UntrustedPlace {
  std::string host_path;
  uid_t owner = 0;
  gid_t group = 0;
  mode_t mode = 0;  // with its type bits
};

// What a walk along a host path found: the descriptor it opened (the caller's to close), or why
// not; AccessDenied with `untrusted` for a step root may not trust.
struct TrustedStep {
  int fd = -1;
  DosError error = DosError::kNone;
  std::optional<UntrustedPlace> untrusted;
};

// The directories earlier walks have checked, each held open (O_PATH) under its absolute host
// path, for the walks that follow to start from the nearest of them instead of from /. A directory
// a walk trusted, and every directory and link from / down to it, only root may change (a sticky
// one lets others add and replace their own names, never root's), so what a later walk would find
// on the way down to it is what the held descriptor already shows; the names below it are walked
// as ever, each opened and looked at anew. Kept until it goes; one per file system that walks.
class TrustedDirs {
 public:
  TrustedDirs() = default;
  ~TrustedDirs();
  TrustedDirs(TrustedDirs&& other) noexcept;
  TrustedDirs& operator=(TrustedDirs&& other) noexcept;
  TrustedDirs(const TrustedDirs&) = delete;
  TrustedDirs& operator=(const TrustedDirs&) = delete;

  // The descriptor held for the directory, or -1.
  int Find(const std::string& host_path) const;
  // Takes the descriptor of a directory checked at host_path; false (the caller keeps it) when
  // one is held there already or enough are held.
  bool Keep(const std::string& host_path, int fd);
  std::size_t size() const { return fds_.size(); }

 private:
  void CloseAll();
  std::map<std::string, int, std::less<>> fds_;
};

// Whether the process acts as root, whose opens and creates walk with the checks below.
bool ActsAsRoot();

// Opens the absolute host path as ::open would with `flags` (and `create_mode` for O_CREAT), the
// last name without following a link: a link there is followed only after it was checked. With
// `known`, the walk starts from the nearest directory it holds that the path goes through, and
// keeps there the directories it checks on the way.
TrustedStep OpenTrusted(const std::string& host_path, int flags, mode_t create_mode = 0,
                        TrustedDirs* known = nullptr);

// The same walk with nothing opened at its end: a last name that is missing is fine, for the
// directory it would be made in has been checked.
TrustedStep LookTrusted(const std::string& host_path);

}  // namespace velbor
