#include "dos/dos_error.hpp"

#include <cerrno>
#include <cstdio>
#include <cstdlib>

namespace velbor {

DosError DosErrorFromErrno(int host_errno) {
  switch (host_errno) {
    case ENOENT:
      return DosError::FileNotFound;
    case ENOTDIR:
      return DosError::PathNotFound;
    case EEXIST:
      return DosError::FileExists;
    case EMFILE:
    case ENFILE:
      return DosError::TooManyOpenFiles;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return DosError::DiskWrite;
    default:  // EACCES, EPERM, EROFS, EISDIR and whatever else the host refuses
      return DosError::AccessDenied;
  }
}

void AbortOnMissingValue(DosError error) {
  std::fprintf(stderr, "DosResult::value() on a result that holds DOS error %d\n", DosCode(error));
  std::abort();
}

}  // namespace velbor
