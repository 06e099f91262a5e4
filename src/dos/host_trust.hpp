#pragma once
// Whether root may act on a host path that others may have laid out: every directory from / down
// to it, every symbolic link on the way and where it leads, and the file itself must belong to
// root and be writable by no group but root's and by no one else (a sticky directory, such as
// /tmp, lets others add entries but never replace root's). Each step is opened from the directory
// checked before it without following a link, and what is checked is what the host says of the
// step opened, so a link swapped in after a look leads nowhere it was not checked.
#include <sys/types.h>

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

// Whether the process acts as root, whose opens and creates walk with the checks below.
bool ActsAsRoot();

// Opens the absolute host path as ::open would with `flags` (and `create_mode` for O_CREAT), the
// last name without following a link: a link there is followed only after it was checked.
TrustedStep OpenTrusted(const std::string& host_path, int flags, mode_t create_mode = 0);

// The same walk with nothing opened at its end: a last name that is missing is fine, for the
// directory it would be made in has been checked.
TrustedStep LookTrusted(const std::string& host_path);

}  // namespace velbor
