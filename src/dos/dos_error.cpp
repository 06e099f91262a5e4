/*
 * Maps the host's errno values to DOS errors, and DOS errors to the words shown for them. Host
 * failures are many and DOS codes few, so several errno values share one result and the exact
 * cause is lost here.
 */
#include "dos/dos_error.hpp"

#include <cerrno>
#include <cstdio>
#include <cstdlib>

namespace velbor {

std::string_view DosErrorText(DosError error) {
  switch (error) {
    case DosError::kNone:
      return "no error";
    case DosError::kFileNotFound:
      return "file not found";
    case DosError::kPathNotFound:
      return "path not found";
    case DosError::kTooManyOpenFiles:
      return "too many open files";
    case DosError::kAccessDenied:
      return "access denied";
    case DosError::kInvalidDrive:
      return "invalid drive";
    case DosError::kSharingViolation:
      return "sharing violation";
    case DosError::kLockViolation:
      return "locked by another program";
    case DosError::kFileExists:
      return "file exists";
    case DosError::kDiskRead:
      return "short read";
    case DosError::kDiskWrite:
      return "short write, the disk is full or the file-size limit is reached";
    case DosError::kFileNotOpen:
      return "file not open";
    case DosError::kInvalidNumeric:
      return "invalid number";
  }
  // Reached only by a value that has no enumerator; with no default above, compilers can warn of a
  // missing case.
  return "unknown error";
}

DosError DosErrorFromErrno(int host_errno) {
  switch (host_errno) {
    // A missing directory gives ENOENT too, and errno alone cannot tell it from a missing file.
    case ENOENT:
      return DosError::kFileNotFound;
    case ENOTDIR:
      return DosError::kPathNotFound;
    case EEXIST:
      return DosError::kFileExists;
    case EMFILE:
    case ENFILE:
      return DosError::kTooManyOpenFiles;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return DosError::kDiskWrite;
    // Zero lands here as well, so call this only after a failure.
    default:  // EACCES, EPERM, EROFS, EISDIR and whatever else the host refuses
      return DosError::kAccessDenied;
  }
}

void AbortOnMissingValue(DosError error) {
  std::fprintf(stderr, "DosResult::value() on a result that holds DOS error %d\n", DosCode(error));
  std::abort();
}

}  // namespace velbor
