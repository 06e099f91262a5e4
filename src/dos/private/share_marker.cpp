#include "dos/private/share_marker.hpp"

#include <fcntl.h>

#include <cerrno>

#include "dos/lock_map.hpp"

namespace velbor {
namespace {

struct flock MarkerLock(short type) {
  struct flock marker {};
  marker.l_type = type;
  marker.l_whence = SEEK_SET;
  marker.l_start = static_cast<off_t>(kShareMarkerOffset);
  marker.l_len = kOneByte;
  return marker;
}

// The lock our marker takes, or F_UNLCK for none.
short MarkerType(OpenMode mode) {
  const Access access = mode.access();
  switch (mode.sharing()) {
    case Sharing::kDenyWrite:
      return access == Access::kWrite ? F_UNLCK : F_RDLCK;
    case Sharing::kDenyRead:
      return access == Access::kRead ? F_UNLCK : F_WRLCK;
    case Sharing::kDenyAll:
      return access == Access::kRead ? F_RDLCK : F_WRLCK;
    default:
      return F_UNLCK;
  }
}

}  // namespace

DosError CheckShareMarker(int fd, Access access) {
  // Asking with a write lock shows any lock another holder has there, read or write: on one
  // byte either some read locks or a single write lock can be held.
  struct flock marker = MarkerLock(F_WRLCK);
  if (::fcntl(fd, F_OFD_GETLK, &marker) != 0) return DosErrorFromErrno(errno);
  if (marker.l_type == F_RDLCK && access != Access::kRead) return DosError::kSharingViolation;
  if (marker.l_type == F_WRLCK && access != Access::kWrite) return DosError::kSharingViolation;
  return DosError::kNone;
}

DosError SetShareMarker(int fd, OpenMode mode) {
  const short type = MarkerType(mode);
  if (type == F_UNLCK) return DosError::kNone;
  struct flock marker = MarkerLock(type);
  if (::fcntl(fd, F_OFD_SETLK, &marker) != 0) {
    if (errno == EAGAIN || errno == EACCES) return DosError::kSharingViolation;
    return DosErrorFromErrno(errno);
  }
  return DosError::kNone;
}

}  // namespace velbor
