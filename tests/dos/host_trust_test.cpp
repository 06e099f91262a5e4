// The walk root's opens make: what it trusts and what it refuses on the way, with the place it
// names, and a link planted in a sticky directory after the look, which the open itself catches;
// the same from the directories an earlier walk checked and holds, which a later walk starts from.
#include "dos/host_trust.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "dos/dos_file_system.hpp"
#include "support/as_nobody.hpp"
#include "support/case_name.hpp"
#include "support/temp_dir.hpp"

namespace velbor {
namespace {

namespace fs = std::filesystem;
using test::kNobody;
using test::TempDir;

void Chmod(const std::string& path, unsigned mode) {
  fs::permissions(path, static_cast<fs::perms>(mode));
}

void GiveToNobody(const std::string& path) {
  ASSERT_EQ(::lchown(path.c_str(), kNobody, kNobody), 0) << path;
}

// Each case lays out dir/a/file (dir root's, 0755 throughout) and changes one thing; the walk
// goes to dir/a/file.
struct TrustCase {
  const char* name;
  std::function<void(const TempDir&)> make;
  const char* refused_at;  // relative to dir; nullptr when the walk trusts it all
};

const TrustCase kCases[] = {
    {"roots_alone", [](const TempDir&) {}, nullptr},
    {"a_directory_another_user_owns", [](const TempDir& d) { GiveToNobody(d.Join("a")); }, "a"},
    {"the_file_another_user_owns", [](const TempDir& d) { GiveToNobody(d.Join("a/file")); },
     "a/file"},
    {"a_file_everyone_may_write", [](const TempDir& d) { Chmod(d.Join("a/file"), 0666); },
     "a/file"},
    {"a_directory_a_group_of_others_may_write",
     [](const TempDir& d) {
       ASSERT_EQ(::chown(d.Join("a").c_str(), 0, kNobody), 0);
       Chmod(d.Join("a"), 0775);
     },
     "a"},
    {"a_directory_roots_group_may_write", [](const TempDir& d) { Chmod(d.Join("a"), 0775); },
     nullptr},
    {"a_sticky_directory_everyone_may_write", [](const TempDir& d) { Chmod(d.Join("a"), 01777); },
     nullptr},
    {"a_link_of_roots_to_a_directory_another_user_owns",
     [](const TempDir& d) {
       d.MakeDir("theirs");
       d.WriteText("theirs/file", "theirs");
       GiveToNobody(d.Join("theirs"));
       fs::remove_all(d.Join("a"));
       fs::create_directory_symlink("theirs", d.Join("a"));
     },
     "theirs"},
    {"a_link_another_user_owns_to_a_file_of_roots",
     [](const TempDir& d) {
       d.WriteText("roots", "root's");
       fs::remove(d.Join("a/file"));
       fs::create_symlink(d.Join("roots"), d.Join("a/file"));
       GiveToNobody(d.Join("a/file"));
     },
     "a/file"},
    {"links_of_roots_to_a_file_of_roots",
     [](const TempDir& d) {
       d.MakeDir("b");
       d.WriteText("b/roots", "root's");
       fs::remove(d.Join("a/file"));
       fs::create_symlink("../b/link", d.Join("a/file"));
       fs::create_symlink(d.Join("b/roots"), d.Join("b/link"));
     },
     nullptr},
};

void PrintTo(const TrustCase& c, std::ostream* out) {
  *out << c.name;
}

class HostTrust : public ::testing::TestWithParam<TrustCase> {
 protected:
  void SetUp() override {
    if (!ActsAsRoot()) GTEST_SKIP() << "needs root: the cases hand files to user 65534";
    Chmod(dir_.path(), 0755);
    dir_.MakeDir("a");
    Chmod(dir_.Join("a"), 0755);
    dir_.WriteText("a/file", "content");
    Chmod(dir_.Join("a/file"), 0644);
  }
  TempDir dir_;
};

TEST_P(HostTrust, the_look_and_the_open_trust_only_what_root_alone_may_change) {
  const TrustCase& c = GetParam();
  c.make(dir_);
  const std::string path = dir_.Join("a/file");
  const TrustedStep look = LookTrusted(path);
  TrustedStep open = OpenTrusted(path, O_RDWR | O_APPEND);
  if (open.fd >= 0) ::close(open.fd);
  // From what the walks before kept: the first walk fills it, the second starts from it.
  TrustedDirs known;
  std::vector<TrustedStep> steps{look, open};
  for (int walk = 0; walk < 2; ++walk) {
    steps.push_back(OpenTrusted(path, O_RDWR | O_APPEND, 0, &known));
    if (steps.back().fd >= 0) ::close(steps.back().fd);
  }
  EXPECT_GT(known.size(), 0U);
  for (const TrustedStep& step : steps) {
    if (c.refused_at == nullptr) {
      EXPECT_EQ(step.error, DosError::kNone);
      EXPECT_FALSE(step.untrusted.has_value()) << step.untrusted->host_path;
    } else {
      EXPECT_EQ(step.error, DosError::kAccessDenied);
      ASSERT_TRUE(step.untrusted.has_value());
      EXPECT_EQ(step.untrusted->host_path, dir_.Join(c.refused_at));
    }
  }
  EXPECT_EQ(open.fd >= 0, c.refused_at == nullptr);
}

INSTANTIATE_TEST_SUITE_P(Cases, HostTrust, ::testing::ValuesIn(kCases), test::CaseName());

TEST(HostTrustRace, a_link_planted_after_the_look_is_refused_by_the_open) {
  if (!ActsAsRoot()) GTEST_SKIP() << "needs root: user 65534 plants the link";
  TempDir dir;
  Chmod(dir.path(), 01777);  // as /tmp: anyone may add a name
  dir.WriteText("roots", "root's");
  DosFileSystem dos(dir.path());
  ASSERT_EQ(LookTrusted(dir.Join("velbor.log")).error, DosError::kNone);  // not there yet
  // Planted by another user between the look and the open.
  test::AsNobody([&] {
    fs::create_symlink(dir.Join("roots"), dir.Join("velbor.log"));
    return std::string();
  });
  DosResult<DosFile> created = dos.CreateNew("velbor.log");
  EXPECT_EQ(created.error(), DosError::kFileExists);
  DosResult<DosFile> opened =
      dos.Open("velbor.log", OpenMode::Of(Access::kReadWrite, Sharing::kCompatibility));
  EXPECT_EQ(opened.error(), DosError::kAccessDenied);
  ASSERT_TRUE(dos.untrusted_place().has_value());
  EXPECT_EQ(dos.untrusted_place()->host_path, dir.Join("velbor.log"));
  EXPECT_EQ(dos.untrusted_place()->owner, kNobody);
  EXPECT_EQ(dir.ReadText("roots"), "root's");
}

// A link or a directory another user adds, after a walk that checked the sticky directory and
// holds it, where the next walk goes: refused there as by a walk from /.
struct PlantCase {
  const char* name;
  const char* planted;  // relative to the sticky directory: what user 65534 made there
  bool directory;       // planted: a directory with a file in it, or a link to root's
  const char* opened;   // relative to the sticky directory
};

const PlantCase kPlants[] = {
    {"a_link_as_the_last_name", "velbor.log", false, "velbor.log"},
    {"a_link_on_the_way", "work", false, "work/roots"},
    {"a_directory_on_the_way", "work", true, "work/roots"},
};

void PrintTo(const PlantCase& c, std::ostream* out) {
  *out << c.name;
}

class HeldStickyDirectory : public ::testing::TestWithParam<PlantCase> {};

TEST_P(HeldStickyDirectory, a_name_planted_after_the_first_walk_is_refused_by_the_next) {
  if (!ActsAsRoot()) GTEST_SKIP() << "needs root: user 65534 plants the name";
  const PlantCase& c = GetParam();
  TempDir dir;
  Chmod(dir.path(), 01777);  // as /tmp: anyone may add a name
  dir.WriteText("roots", "root's");
  dir.MakeDir("rootsdir");
  dir.WriteText("rootsdir/roots", "root's");
  TrustedDirs known;
  TrustedStep first = OpenTrusted(dir.Join("roots"), O_RDONLY, 0, &known);
  ASSERT_GE(first.fd, 0);
  ::close(first.fd);
  ASSERT_GE(known.Find(dir.path()), 0);  // the next walk starts in it
  const std::string planted = dir.Join(c.planted);
  test::AsNobody([&] {
    if (c.directory) {
      fs::create_directory(planted);
      std::ofstream(planted + "/roots") << "theirs";
    } else {
      fs::create_symlink(dir.Join(c.opened == std::string(c.planted) ? "roots" : "rootsdir"),
                         planted);
    }
    return std::string();
  });
  const TrustedStep open = OpenTrusted(dir.Join(c.opened), O_RDWR, 0, &known);
  if (open.fd >= 0) ::close(open.fd);
  EXPECT_LT(open.fd, 0);
  EXPECT_EQ(open.error, DosError::kAccessDenied);
  ASSERT_TRUE(open.untrusted.has_value());
  EXPECT_EQ(open.untrusted->host_path, planted);
  EXPECT_EQ(open.untrusted->owner, kNobody);
  EXPECT_EQ(known.Find(planted), -1);
  EXPECT_EQ(dir.ReadText("roots"), "root's");
  EXPECT_EQ(dir.ReadText("rootsdir/roots"), "root's");
}

INSTANTIATE_TEST_SUITE_P(Cases, HeldStickyDirectory, ::testing::ValuesIn(kPlants),
                         test::CaseName());

// Root moves a directory a walk has checked: the next walk reaches the file through the directory
// it holds, the one it checked, where a walk from / finds nothing under the old name.
TEST(TrustedDirs, a_walk_starts_from_the_directory_an_earlier_walk_checked) {
  if (!ActsAsRoot()) GTEST_SKIP() << "needs root: the walks' checks are root's";
  TempDir dir;
  Chmod(dir.path(), 0755);
  dir.MakeDir("a/b");
  dir.WriteText("a/b/file", "content");
  TrustedDirs known;
  TrustedStep first = OpenTrusted(dir.Join("a/b/file"), O_RDONLY, 0, &known);
  ASSERT_GE(first.fd, 0);
  ::close(first.fd);
  EXPECT_GE(known.Find(dir.Join("a/b")), 0);
  EXPECT_EQ(known.Find(dir.Join("a/b/file")), -1);  // the last name is walked every time
  fs::rename(dir.Join("a"), dir.Join("moved"));
  EXPECT_EQ(OpenTrusted(dir.Join("a/b/file"), O_RDONLY).error, DosError::kFileNotFound);
  TrustedStep held = OpenTrusted(dir.Join("a/b/file"), O_RDONLY, 0, &known);
  ASSERT_GE(held.fd, 0);
  char byte = 0;
  EXPECT_EQ(::read(held.fd, &byte, 1), 1);
  EXPECT_EQ(byte, 'c');
  ::close(held.fd);
  // A name below the directory held is still opened and looked at anew.
  fs::permissions(dir.Join("moved/b/file"), static_cast<fs::perms>(0666));
  EXPECT_EQ(OpenTrusted(dir.Join("a/b/file"), O_RDONLY, 0, &known).error, DosError::kAccessDenied);
}

}  // namespace
}  // namespace velbor
