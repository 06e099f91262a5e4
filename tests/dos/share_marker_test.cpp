// DOS sharing against an emulated board node in a second process, which marks the file as
// dosemu2 (open-file-description locks) or DOSBox-X (classic fcntl locks) would.
#include <dirent.h>
#include <gtest/gtest.h>

#include <string>

#include "dos/dos_file_system.hpp"
#include "dos_test_helpers.hpp"
#include "support/peer_process.hpp"
#include "support/temp_dir.hpp"

namespace velbor {
namespace {

using test::PeerProcess;

constexpr OpenMode kReadWrite = OpenMode::Of(Access::kReadWrite, Sharing::kCompatibility);
// In the order of PeerHoldCase::admits, as one index serves both arrays.
constexpr Access kAccesses[] = {Access::kRead, Access::kWrite, Access::kReadWrite};

// The count takes in ".", ".." and the listing's own descriptor, so it is no true total; it serves
// only for comparing one count with another.
int OpenDescriptorCount() {
  int count = 0;
  DIR* listing = ::opendir("/proc/self/fd");
  while (listing != nullptr && ::readdir(listing) != nullptr) ++count;
  if (listing != nullptr) ::closedir(listing);
  return count;
}

class ShareMarkerTest : public ::testing::TestWithParam<bool> {
 protected:
  ShareMarkerTest() { dir_.WriteText("SFUSERS.DAT", std::string(3150, 'r')); }

  PeerProcess StartPeer() { return PeerProcess(dir_.Join("SFUSERS.DAT"), GetParam()); }

  test::TempDir dir_;
  DosFileSystem dos_{dir_.path()};
};

struct PeerHoldCase {
  std::string_view peer_open;  // the peer's open command
  bool admits[3];              // whether our compatibility open with Read, Write, ReadWrite works
};

TEST_P(ShareMarkerTest, the_peers_sharing_admits_only_the_access_it_allows) {
  // The rows follow from the lock on the marker: a peer's read lock refuses our opens that write,
  // its write lock those that read, and read-write access is refused by either. fcntl grants a
  // read lock only to a descriptor open for reading and a write lock only to one open for writing.
  // So "r denyall" comes down to a read lock and admits Read alone, while "rw denyall" takes a
  // write lock and still admits Write.
  const PeerHoldCase cases[] = {
      {"open rw compat", {true, true, true}},
      {"open r denynone", {true, true, true}},
      {"open rw denynone", {true, true, true}},
      {"open r denywrite", {true, false, false}},
      {"open rw denywrite", {true, false, false}},
      {"open w denywrite", {true, true, true}},  // a write-only handle sets no marker
      {"open w denyread", {false, true, false}},
      {"open rw denyread", {false, true, false}},
      {"open r denyread", {true, true, true}},  // nor does a read-only one here
      {"open r denyall", {true, false, false}},
      {"open w denyall", {false, true, false}},
      {"open rw denyall", {false, true, false}},
  };
  for (const PeerHoldCase& c : cases) {
    // A new peer for each row, gone at the end of the pass: a marker left over from "rw denywrite"
    // would break the next row, which admits all three.
    PeerProcess peer = StartPeer();
    ASSERT_EQ(peer.Send(std::string(c.peer_open)), "ok") << c.peer_open;
    for (int i = 0; i < 3; ++i) {
      const DosResult<DosFile> file =
          dos_.Open("sfusers.dat", OpenMode::Of(kAccesses[i], Sharing::kCompatibility));
      EXPECT_EQ(file.ok() ? DosError::kNone : file.error(),
                c.admits[i] ? DosError::kNone : DosError::kAccessDenied)
          << c.peer_open << ", our access " << i;
      // DOS answers 5; its extended error tells that the peer's sharing was the cause.
      if (!c.admits[i]) {
        EXPECT_EQ(file.extended_error(), DosError::kSharingViolation)
            << c.peer_open << ", our access " << i;
      }
    }
  }
}

// Our open comes first and is kept; the answer is what the peer then gets for its own.
struct OurHoldCase {
  OpenMode ours;
  std::string_view peer_open;
  std::string_view answer;
};

TEST_P(ShareMarkerTest, our_sharing_marks_the_file_for_the_peer) {
  // The same rule with the roles swapped. Read with deny-all leaves a read lock, so the peer may
  // read but not write; ReadWrite with deny-all leaves a write lock, so "w compat" passes. In the
  // last two rows we set no marker, and even the peer's denyall gets in.
  const OurHoldCase cases[] = {
      {OpenMode::Of(Access::kRead, Sharing::kDenyWrite), "open r compat", "ok"},
      {OpenMode::Of(Access::kRead, Sharing::kDenyWrite), "open rw compat", "error denied"},
      {OpenMode::Of(Access::kReadWrite, Sharing::kDenyWrite), "open w compat", "error denied"},
      {OpenMode::Of(Access::kWrite, Sharing::kDenyWrite), "open rw compat", "ok"},
      {OpenMode::Of(Access::kWrite, Sharing::kDenyRead), "open w compat", "ok"},
      {OpenMode::Of(Access::kWrite, Sharing::kDenyRead), "open r compat", "error denied"},
      {OpenMode::Of(Access::kRead, Sharing::kDenyAll), "open r compat", "ok"},
      {OpenMode::Of(Access::kRead, Sharing::kDenyAll), "open w compat", "error denied"},
      {OpenMode::Of(Access::kReadWrite, Sharing::kDenyAll), "open rw compat", "error denied"},
      {OpenMode::Of(Access::kReadWrite, Sharing::kDenyAll), "open w compat", "ok"},
      {OpenMode::Of(Access::kReadWrite, Sharing::kDenyNone), "open rw denyall", "ok"},
      {OpenMode::Of(Access::kReadWrite, Sharing::kCompatibility), "open rw denyall", "ok"},
  };
  for (const OurHoldCase& c : cases) {
    // The handle must outlive the peer's open below, as the marker goes with it.
    DosResult<DosFile> file = dos_.Open("SFUSERS.dat", c.ours);
    ASSERT_TRUE(file.ok()) << int{c.ours.byte};
    EXPECT_EQ(StartPeer().Send(std::string(c.peer_open)), c.answer)
        << "ours " << int{c.ours.byte} << ", " << c.peer_open;
  }
}

TEST_P(ShareMarkerTest, a_marker_of_the_peer_in_the_way_of_ours_refuses_the_open) {
  PeerProcess peer = StartPeer();
  ASSERT_EQ(peer.Send("open w denyread"), "ok");  // a write lock on the marker
  // A write lock on the marker does not hinder a write-only open. The result is a temporary, so
  // this handle is gone before the next open.
  EXPECT_EQ(dos_.Open("SFUSERS.DAT", OpenMode::Of(Access::kWrite, Sharing::kCompatibility)).error(),
            DosError::kNone);
  // Deny-all on a write-only handle needs its own write lock on the marker, which the peer's write
  // lock excludes.
  EXPECT_EQ(dos_.Open("SFUSERS.DAT", OpenMode::Of(Access::kWrite, Sharing::kDenyAll)).error(),
            DosError::kAccessDenied);
}

TEST_P(ShareMarkerTest, the_marker_goes_with_the_peers_close_and_a_refusal_leaks_nothing) {
  PeerProcess peer = StartPeer();
  ASSERT_EQ(peer.Send("open rw denyall"), "ok");
  // As root the file system holds the directories its first walk checked, for the walks after.
  ASSERT_EQ(dos_.Probe("SFUSERS.DAT"), DosError::kNone);
  const int descriptors = OpenDescriptorCount();
  EXPECT_EQ(dos_.Open("SFUSERS.DAT", kReadWrite).error(), DosError::kAccessDenied);
  EXPECT_EQ(OpenDescriptorCount(), descriptors);
  ASSERT_EQ(peer.Send("close"), "ok");
  EXPECT_TRUE(dos_.Open("SFUSERS.DAT", kReadWrite).ok());
}

TEST_P(ShareMarkerTest, create_of_a_held_file_is_refused_and_leaves_it_whole) {
  PeerProcess peer = StartPeer();
  ASSERT_EQ(peer.Send("open rw denyall"), "ok");
  const DosResult<DosFile> created = dos_.Create("sfusers.DAT");
  EXPECT_EQ(created.error(), DosError::kAccessDenied);
  EXPECT_EQ(created.extended_error(), DosError::kSharingViolation);
  // Creating over an existing file empties it, so the refusal has to come before the truncation;
  // 3150 is the size the fixture wrote.
  EXPECT_EQ(dir_.ReadText("SFUSERS.DAT").size(), 3150U);
}

INSTANTIATE_TEST_SUITE_P(Emulators, ShareMarkerTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "dosbox_x" : "dosemu2"; });

// Our own opens exclude each other the same way, within one process.
TEST(ShareMarker, our_own_handles_see_each_others_marker) {
  test::TempDir dir;
  dir.WriteText("SFUSERS.DAT", "x");
  DosFileSystem dos(dir.path());
  DosResult<DosFile> first =
      dos.Open("SFUSERS.DAT", OpenMode::Of(Access::kReadWrite, Sharing::kDenyAll));
  ASSERT_TRUE(first.ok());
  EXPECT_EQ(dos.Open("SFUSERS.DAT", OpenMode{}).error(), DosError::kAccessDenied);
  // The variable stays in scope, so the explicit Close must release the marker, not the
  // destructor.
  ASSERT_EQ(first.value().Close(), DosError::kNone);
  EXPECT_TRUE(dos.Open("SFUSERS.DAT", OpenMode{}).ok());
}

}  // namespace
}  // namespace velbor
