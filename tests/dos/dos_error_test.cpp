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
      {ENOENT, DosError::FileNotFound},     {ENOTDIR, DosError::PathNotFound},
      {EACCES, DosError::AccessDenied},     {EPERM, DosError::AccessDenied},
      {EROFS, DosError::AccessDenied},      {EISDIR, DosError::AccessDenied},
      {EMFILE, DosError::TooManyOpenFiles}, {ENFILE, DosError::TooManyOpenFiles},
      {ENOSPC, DosError::DiskWrite},        {EDQUOT, DosError::DiskWrite},
      {EFBIG, DosError::DiskWrite},         {EEXIST, DosError::FileExists},
      {EIO, DosError::AccessDenied},        {ELOOP, DosError::AccessDenied},
      {EBADF, DosError::AccessDenied},
  };
  for (const ErrnoCase& c : cases) {
    EXPECT_EQ(DosErrorFromErrno(c.host_errno), c.expected) << "errno " << c.host_errno;
  }
}

TEST(DosResultDeathTest, value_of_an_error_aborts_naming_the_error_in_every_build) {
  const DosResult<int> refused(DosError::AccessDenied, DosError::SharingViolation);
  EXPECT_DEATH((void)refused.value(), "DosResult::value\\(\\) on a result that holds DOS error 5");
  DosResult<std::string> missing(DosError::FileNotFound);
  EXPECT_DEATH((void)missing.value(), "DOS error 2");
  DosResult<int> made(7);
  EXPECT_EQ(made.value(), 7);
}

}  // namespace
}  // namespace velbor
