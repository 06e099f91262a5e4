/*
 * Checks how host failures become DOS error codes and what a result holding such a code does when
 * its value is asked for. The mapping is a plain table of errno values, several of which share one
 * code. A result gives its value only on success; otherwise it ends the process with a message, so
 * callers have to look at the error first.
 */
#include "dos/dos_error.hpp"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "dos_test_helpers.hpp"

namespace velbor {
namespace {

struct ErrnoCase {
  int host_errno;
  DosError expected;
};

TEST(DosErrorFromErrno, maps_each_host_error_onto_its_dos_code) {
  const ErrnoCase cases[] = {
      {ENOENT, DosError::kFileNotFound},     {ENOTDIR, DosError::kPathNotFound},
      {EACCES, DosError::kAccessDenied},     {EPERM, DosError::kAccessDenied},
      {EROFS, DosError::kAccessDenied},      {EISDIR, DosError::kAccessDenied},
      {EMFILE, DosError::kTooManyOpenFiles}, {ENFILE, DosError::kTooManyOpenFiles},
      {ENOSPC, DosError::kDiskWrite},        {EDQUOT, DosError::kDiskWrite},
      {EFBIG, DosError::kDiskWrite},         {EEXIST, DosError::kFileExists},
      {EIO, DosError::kAccessDenied},        {ELOOP, DosError::kAccessDenied},
      {EBADF, DosError::kAccessDenied},
  };
  for (const ErrnoCase& c : cases) {
    EXPECT_EQ(DosErrorFromErrno(c.host_errno), c.expected) << "errno " << c.host_errno;
  }
}

TEST(DosResultDeathTest, value_of_an_error_aborts_naming_the_error_in_every_build) {
  // Built with two codes, 5 and a sharing violation; the message must name the first.
  const DosResult<int> refused(DosError::kAccessDenied, DosError::kSharingViolation);
  EXPECT_DEATH((void)refused.value(), "DosResult::value\\(\\) on a result that holds DOS error 5");
  DosResult<std::string> missing(DosError::kFileNotFound);
  EXPECT_DEATH((void)missing.value(), "DOS error 2");
  DosResult<int> made(7);
  EXPECT_EQ(made.value(), 7);
}

}  // namespace
}  // namespace velbor
