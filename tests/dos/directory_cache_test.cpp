// What the listing cache saves, on a real directory: one listing for any number of lookups of its
// names, one more after a change for all the names asked before, and a directory that cannot be
// listed tried again every time. What it answers is proven against fresh listings in the proof
// tests.
#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <string>
#include <thread>

#include "dos/dos_file_system.hpp"
#include "dos_test_helpers.hpp"
#include "support/temp_dir.hpp"

namespace velbor {
namespace {

using namespace std::chrono_literals;
using test::Describe;
using test::Expected;

// Until the kernel's clock is a whole second past the call: a listing made then is clearly after
// every change made before. Measured on that clock.
void LetTheClockPass() {
  timespec start{};
  ::clock_gettime(CLOCK_REALTIME_COARSE, &start);
  const auto give_up = std::chrono::steady_clock::now() + 5s;
  for (timespec now = start; now.tv_sec <= start.tv_sec + 1;) {
    ASSERT_LT(std::chrono::steady_clock::now(), give_up) << "the clock stands still";
    std::this_thread::sleep_for(10ms);
    ::clock_gettime(CLOCK_REALTIME_COARSE, &now);
  }
}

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

}  // namespace
}  // namespace velbor
