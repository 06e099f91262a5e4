#include "dos/dos_error.hpp"

#include <cerrno>
#include <cstdio>
#include <cstdlib>

namespace velbor {

std::string_view DosErrorText(DosError error) {
  switch (error) {
    case DosError::None:
      return "no error";
    case DosError::FileNotFound:
      return "file not found";
    case DosError::PathNotFound:
      return "path not found";
    case DosError::TooManyOpenFiles:
      return "too many open files";
    case DosError::AccessDenied:
      return "access denied";
    case DosError::InvalidDrive:
      return "invalid drive";
    case DosError::SharingViolation:
      return "sharing violation";
    case DosError::LockViolation:
      return "locked by another program";
    case DosError::FileExists:
      return "file exists";
    case DosError::DiskRead:
      return "short read";
    case DosError::DiskWrite:
      return "short write, the disk is full or the file-size limit is reached";
    case DosError::FileNotOpen:
      return "file not open";
    case DosError::InvalidNumeric:
      return "invalid number";
  }
  return "unknown error";
}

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
