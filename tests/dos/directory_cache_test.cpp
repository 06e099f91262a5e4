// What the listing cache saves, on a real directory: one listing for any number of lookups of its
// names, one more after a change (also one of the change time alone) for all the names asked
// before, and a directory that cannot be listed tried again every time; and the rules it trusts a
// kept listing by, on times given. What it answers is proven against fresh listings in the proof
// tests.
#include "dos/private/directory_cache.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <ctime>
#include <filesystem>
#include <string>

#include "dos/dos_file_system.hpp"
#include "dos_test_helpers.hpp"
#include "support/coarse_clock.hpp"
#include "support/temp_dir.hpp"

namespace velbor {
namespace {

using test::Describe;
using test::Expected;
using test::LetTheClockPass;

class DirectoryCacheTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_.MakeDir("work");
    for (const char* name : {"velbor.log", "VELBOR.LOG", "SFUSERS.DAT", "other.txt"}) {
      dir_.WriteText("work/" + std::string(name), name);
    }
    LetTheClockPass();
    ASSERT_EQ(dos_.ChangeDir(dir_.Join("work")), DosError::kNone);
  }

  test::TempDir dir_;
  DosFileSystem dos_{dir_.path(), ListingCache::kOn};
};

TEST_F(DirectoryCacheTest, an_unchanged_directory_is_listed_once_for_all_its_names) {
  const std::uint64_t before = dos_.directory_listings();
  for (int round = 0; round < 50; ++round) {
    for (const char* name : {"velbor.log", "Velbor.log", "VELBOR.Log", "sfusers.dat", "none.txt"}) {
      (void)dos_.ResolveExisting(name);
      (void)dos_.ResolveForCreate(name);
    }
  }
  // One listing for each name first asked (the log in any spelling, the user file, a name that
  // is not there); the later ones are answered from them.
  EXPECT_EQ(dos_.directory_listings() - before, 3u);
  EXPECT_EQ(Describe(dos_.ResolveExisting("velbor.log")), Expected(dir_, "work/VELBOR.LOG"));
  EXPECT_EQ(Describe(dos_.ResolveExisting("none.txt")), "error 2");
  EXPECT_EQ(Describe(dos_.ResolveForCreate("None.TXT")), Expected(dir_, "work/None.TXT"));
}

TEST_F(DirectoryCacheTest, a_changed_directory_is_listed_once_more_for_the_names_asked_before) {
  for (const char* name : {"velbor.log", "sfusers.dat", "other.txt"})
    (void)dos_.ResolveExisting(name);
  dir_.WriteText("work/Other.TXT", "");
  LetTheClockPass();
  const std::uint64_t before = dos_.directory_listings();
  EXPECT_EQ(Describe(dos_.ResolveExisting("OTHER.txt")), Expected(dir_, "work/Other.TXT"));
  EXPECT_EQ(Describe(dos_.ResolveExisting("velbor.log")), Expected(dir_, "work/VELBOR.LOG"));
  EXPECT_EQ(Describe(dos_.ResolveExisting("sfusers.dat")), Expected(dir_, "work/SFUSERS.DAT"));
  EXPECT_EQ(dos_.directory_listings() - before, 1u);
}

TEST_F(DirectoryCacheTest, a_change_of_the_change_time_alone_lists_the_directory_again) {
  (void)dos_.ResolveExisting("velbor.log");
  std::filesystem::permissions(dir_.Join("work"), std::filesystem::perms::group_write,
                               std::filesystem::perm_options::add);
  LetTheClockPass();
  const std::uint64_t before = dos_.directory_listings();
  EXPECT_EQ(Describe(dos_.ResolveExisting("velbor.log")), Expected(dir_, "work/VELBOR.LOG"));
  EXPECT_EQ(Describe(dos_.ResolveExisting("velbor.log")), Expected(dir_, "work/VELBOR.LOG"));
  EXPECT_EQ(dos_.directory_listings() - before, 1u);
}

TEST_F(DirectoryCacheTest, more_names_than_it_keeps_are_answered_all_the_same) {
  for (int round = 0; round < 3; ++round) {
    for (int n = 0; n < 40; ++n) {
      EXPECT_EQ(Describe(dos_.ResolveExisting("name" + std::to_string(n))), "error 2");
    }
    EXPECT_EQ(Describe(dos_.ResolveExisting("Velbor.Log")), Expected(dir_, "work/VELBOR.LOG"));
  }
}

TEST_F(DirectoryCacheTest, a_directory_that_cannot_be_listed_is_tried_anew_every_time) {
  (void)dos_.ResolveExisting("velbor.log");
  std::filesystem::rename(dir_.Join("work"), dir_.Join("gone"));
  const std::uint64_t before = dos_.directory_listings();
  for (int round = 0; round < 3; ++round) {
    EXPECT_EQ(Describe(dos_.ResolveExisting("velbor.log")), "error 2");
  }
  EXPECT_EQ(dos_.directory_listings() - before, 3u);
}

TEST(DirectoryCacheOff, every_lookup_lists) {
  test::TempDir dir;
  dir.WriteText("velbor.log", "");
  DosFileSystem dos(dir.path(), ListingCache::kOff);
  const std::uint64_t before = dos.directory_listings();
  for (int round = 0; round < 5; ++round) (void)dos.ResolveExisting("VELBOR.LOG");
  EXPECT_EQ(dos.directory_listings() - before, 5u);
}

// The coarse clock ticks every few milliseconds; the kernel stamps a change with its tick.
TEST(ListingRules, a_listing_is_trusted_only_when_taken_in_a_later_tick_than_the_change) {
  struct TickCase {
    const char* what;
    timespec changed;
    timespec listed_at;
    bool trusted;
  };
  const TickCase cases[] = {
      {"a later tick", {100, 4'000'000}, {100, 8'000'000}, true},
      {"the same tick", {100, 4'000'000}, {100, 4'000'000}, false},
      {"an earlier tick", {100, 8'000'000}, {100, 4'000'000}, false},
      {"the next second", {100, 996'000'000}, {101, 0}, true},
      {"the same tick of the next second", {101, 0}, {101, 0}, false},
      // A change on a whole second may come from a file system that keeps only seconds: any
      // moment of that second may have made it.
      {"a later tick of a whole second", {100, 0}, {100, 4'000'000}, false},
      {"the end of a whole second", {100, 0}, {100, 999'999'999}, false},
      {"the second after a whole second", {100, 0}, {101, 0}, true},
  };
  for (const TickCase& c : cases) {
    EXPECT_EQ(ChangedClearlyBefore(c.changed, c.listed_at), c.trusted) << c.what;
  }
}

TEST(ListingRules, a_stat_matches_the_listing_only_with_its_device_inode_and_both_times) {
  DirectoryState listed;
  listed.device = 8;
  listed.inode = 42;
  listed.modified = {100, 4'000'000};
  listed.changed = {100, 8'000'000};
  struct stat same {};
  same.st_dev = listed.device;
  same.st_ino = listed.inode;
  same.st_mtim = listed.modified;
  same.st_ctim = listed.changed;
  EXPECT_TRUE(Unchanged(same, listed));

  struct StatCase {
    const char* what;
    void (*change)(struct stat&);
  };
  const StatCase cases[] = {
      {"another device", [](struct stat& now) { now.st_dev = 9; }},
      {"another inode", [](struct stat& now) { now.st_ino = 43; }},
      {"a later modification", [](struct stat& now) { now.st_mtim.tv_nsec += 4'000'000; }},
      {"a later change time alone", [](struct stat& now) { now.st_ctim.tv_nsec += 4'000'000; }},
      {"a change time a second on", [](struct stat& now) { now.st_ctim.tv_sec += 1; }},
  };
  for (const StatCase& c : cases) {
    struct stat now = same;
    c.change(now);
    EXPECT_FALSE(Unchanged(now, listed)) << c.what;
  }
}

}  // namespace
}  // namespace velbor
