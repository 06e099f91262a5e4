// Lookups answered from a kept listing name the file a fresh listing names at that moment, after
// whatever another process did to the directory since the listing: a case variant made or
// removed, the log renamed away, the directory or an ancestor replaced, a mount over either, a
// link in the path pointed elsewhere, the directory made unreadable. Each case runs with the
// listing cache on and off, on the test's own file system, on a tmpfs and on an ext4 that keeps
// whole seconds; the cache's answers must equal the fresh ones and the cases' expectations.
// Where a stat cannot be trusted (overlay, FUSE) nothing is kept.
#include <gtest/gtest.h>
#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "proof/lookup_process.hpp"
#include "support/as_nobody.hpp"
#include "support/coarse_clock.hpp"
#include "support/temp_dir.hpp"
#include "support/test_mounts.hpp"

namespace velbor::test {
namespace {

namespace fs = std::filesystem;

// One case's directory: its files hold their own path as first made, so an answer shows which
// file it reached whatever it was renamed to since.
class Place {
 public:
  Place(std::string root, TestMounts& mounts) : root_(std::move(root)), mounts_(mounts) {}
  const std::string& root() const { return root_; }
  std::string Path(const std::string& relative) const { return root_ + "/" + relative; }

  void File(const std::string& relative) const {
    fs::create_directories(fs::path(Path(relative)).parent_path());
    std::ofstream(Path(relative)) << relative;
  }
  void Dir(const std::string& relative) const { fs::create_directories(Path(relative)); }
  void Remove(const std::string& relative) const { fs::remove(Path(relative)); }
  void Rename(const std::string& from, const std::string& to) const {
    fs::rename(Path(from), Path(to));
  }
  // `relative` made a link to `target` in one step, replacing what stood there.
  void PointLink(const std::string& relative, const std::string& target) const {
    const std::string fresh = Path(relative) + ".new";
    fs::create_directory_symlink(target, fresh);
    fs::rename(fresh, Path(relative));
  }
  // A mount that cannot be made here leaves the reason, for the case to be skipped.
  void Bind(const std::string& from, const std::string& to) const {
    skip_ = mounts_.Bind(Path(from), Path(to));
  }
  const std::string& skip() const { return skip_; }

  // What an answer reached: the first line of the file at that host path, "error N" as given.
  std::string Reached(const std::string& answer) const {
    if (answer.starts_with("error")) return answer;
    std::ifstream file(answer);
    std::string tag;
    if (!file || !std::getline(file, tag)) return "nothing at " + answer;
    return tag;
  }

 private:
  std::string root_;
  TestMounts& mounts_;
  mutable std::string skip_;
};

struct CacheCase {
  const char* name;
  std::function<void(const Place&)> lay_out;
  const char* cwd;  // relative to the place; the lookups name "velbor.log" in it
  const char* before;
  // The change another process makes once the listing is kept.
  std::function<void(const Place&)> change;
  const char* after;
  // Made just before the first lookup, in the same clock tick: its listing must not be kept.
  std::function<void(const Place&)> same_tick = nullptr;
};

const CacheCase kCases[] = {
    {"case_variant_made_that_sorts_first", [](const Place& p) { p.File("board/work/velbor.log"); },
     "board/work", "board/work/velbor.log", [](const Place& p) { p.File("board/work/VELBOR.LOG"); },
     "board/work/VELBOR.LOG"},
    {"case_variant_made_that_sorts_later", [](const Place& p) { p.File("board/work/VELBOR.LOG"); },
     "board/work", "board/work/VELBOR.LOG", [](const Place& p) { p.File("board/work/velbor.log"); },
     "board/work/VELBOR.LOG"},
    {"log_deleted", [](const Place& p) { p.File("board/work/velbor.log"); }, "board/work",
     "board/work/velbor.log", [](const Place& p) { p.Remove("board/work/velbor.log"); }, "error 2"},
    {"first_variant_deleted",
     [](const Place& p) {
       p.File("board/work/VELBOR.LOG");
       p.File("board/work/velbor.log");
     },
     "board/work", "board/work/VELBOR.LOG",
     [](const Place& p) { p.Remove("board/work/VELBOR.LOG"); }, "board/work/velbor.log"},
    {"log_renamed_away", [](const Place& p) { p.File("board/work/velbor.log"); }, "board/work",
     "board/work/velbor.log",
     [](const Place& p) { p.Rename("board/work/velbor.log", "board/work/velbor.1"); }, "error 2"},
    {"log_rotated_and_made_anew", [](const Place& p) { p.File("board/work/velbor.log"); },
     "board/work", "board/work/velbor.log",
     [](const Place& p) {
       p.Rename("board/work/velbor.log", "board/work/velbor.1");
       p.File("board/work/Velbor.log");
     },
     "board/work/Velbor.log"},
    {"log_renamed_to_another_spelling", [](const Place& p) { p.File("board/work/velbor.log"); },
     "board/work", "board/work/velbor.log",
     [](const Place& p) { p.Rename("board/work/velbor.log", "board/work/VELBOR.LOG"); },
     "board/work/velbor.log"},
    {"log_made_where_there_was_none", [](const Place& p) { p.File("board/work/other.txt"); },
     "board/work", "error 2", [](const Place& p) { p.File("board/work/VELBOR.Log"); },
     "board/work/VELBOR.Log"},
    {"directory_replaced_by_another_of_the_same_name",
     [](const Place& p) {
       p.File("board/work/velbor.log");
       p.File("new/VELBOR.LOG");
     },
     "board/work", "board/work/velbor.log",
     [](const Place& p) {
       p.Rename("board/work", "board/old");
       p.Rename("new", "board/work");
     },
     "new/VELBOR.LOG"},
    {"ancestor_replaced_by_another_of_the_same_name",
     [](const Place& p) {
       p.File("board/work/velbor.log");
       p.File("other/work/VELBOR.LOG");
     },
     "board/work", "board/work/velbor.log",
     [](const Place& p) {
       p.Rename("board", "board.old");
       p.Rename("other", "board");
     },
     "other/work/VELBOR.LOG"},
    {"link_in_the_path_pointed_elsewhere",
     [](const Place& p) {
       p.File("a/work/velbor.log");
       p.File("b/work/VELBOR.LOG");
       p.PointLink("board", "a");
     },
     "board/work", "a/work/velbor.log", [](const Place& p) { p.PointLink("board", "b"); },
     "b/work/VELBOR.LOG"},
    {"mount_over_the_directory",
     [](const Place& p) {
       p.File("board/work/velbor.log");
       p.File("other/VELBOR.LOG");
     },
     "board/work", "board/work/velbor.log", [](const Place& p) { p.Bind("other", "board/work"); },
     "other/VELBOR.LOG"},
    {"mount_over_an_ancestor",
     [](const Place& p) {
       p.File("board/work/velbor.log");
       p.File("other/work/VELBOR.LOG");
     },
     "board/work", "board/work/velbor.log", [](const Place& p) { p.Bind("other", "board"); },
     "other/work/VELBOR.LOG"},
    // The first listing comes in the tick (on whole-second file systems the second) of the last
    // change, and so does the next change: the directory's times may not move, so that listing
    // must not be kept.
    {"variant_made_in_the_tick_of_a_listing_after_a_change",
     [](const Place& p) { p.File("board/work/velbor.log"); }, "board/work", "board/work/Velbor.log",
     [](const Place& p) { p.File("board/work/VELBOR.LOG"); }, "board/work/VELBOR.LOG",
     [](const Place& p) { p.File("board/work/Velbor.log"); }},
};

// The file systems whose listings the cache keeps, as far as these tests know them.
bool KeptOn(const std::string& path) {
  struct statfs info {};
  if (::statfs(path.c_str(), &info) != 0) return false;
  return info.f_type == EXT4_SUPER_MAGIC || info.f_type == TMPFS_MAGIC;
}

enum class Ground { kTestDirectory, kTmpfs, kWholeSecondExt4 };

std::string NameOf(Ground ground) {
  switch (ground) {
    case Ground::kTestDirectory:
      return "test_directory";
    case Ground::kTmpfs:
      return "tmpfs";
    case Ground::kWholeSecondExt4:
      return "whole_second_ext4";
  }
  return "";
}

// The place the cases are laid out in, on the file system asked for; a reason to skip, or "".
std::string Prepare(Ground ground, const TempDir& dir, TestMounts& mounts, std::string& root) {
  root = dir.Join("ground");
  fs::create_directories(root);
  switch (ground) {
    case Ground::kTestDirectory:
      return "";
    case Ground::kTmpfs:
      return mounts.Tmpfs(root, 4096);
    case Ground::kWholeSecondExt4:
      return mounts.WholeSecondExt4(dir.Join("ext4.img"), root);
  }
  return "";
}

using CacheParam = std::tuple<Ground, ListingCache>;

std::string ParamName(const ::testing::TestParamInfo<CacheParam>& info) {
  const auto& [ground, cache] = info.param;
  return NameOf(ground) + (cache == ListingCache::kOn ? "_cache_on" : "_cache_off");
}

class ListingCacheProof : public ::testing::TestWithParam<CacheParam> {};

TEST_P(ListingCacheProof, kept_answers_are_those_of_a_fresh_listing_after_every_change) {
  const auto& [ground, cache] = GetParam();
  TempDir dir;
  TestMounts mounts;
  std::string root;
  if (const std::string why = Prepare(ground, dir, mounts, root); !why.empty()) GTEST_SKIP() << why;
  const bool kept_here = cache == ListingCache::kOn && KeptOn(root);
  if (cache == ListingCache::kOn && !kept_here) {
    std::cout << "the test directory's file system is none the cache keeps listings on: the "
                 "cases only show that it lists every time\n";
  }
  std::vector<Place> places;
  for (const CacheCase& c : kCases) {
    places.emplace_back(root + "/" + c.name, mounts);
    c.lay_out(places.back());
  }
  LetTheClockPass();

  std::string not_run;  // the cases whose mount could not be made: the test shows as skipped
  for (std::size_t k = 0; k < std::size(kCases); ++k) {
    const CacheCase& c = kCases[k];
    const Place& place = places[k];
    SCOPED_TRACE(c.name);
    LookupProcess lookups(place.root(), cache);
    ASSERT_EQ(lookups.ChangeDir(place.Path(c.cwd)), "");
    if (c.same_tick) c.same_tick(place);
    const LookupProcess::Answer first = lookups.Resolve("velbor.log");
    EXPECT_EQ(place.Reached(first.existing), c.before);
    const LookupProcess::Answer again = lookups.Resolve("VELBOR.LOG");
    EXPECT_EQ(again.existing, first.existing);
    if (kept_here && !c.same_tick) {
      EXPECT_EQ(again.listings, first.listings) << "the listing was not kept: nothing is proven";
    }

    c.change(place);
    if (!place.skip().empty()) {
      not_run += std::string("\n  ") + c.name + ": " + place.skip();
      continue;
    }
    const LookupProcess::Answer after = lookups.Resolve("Velbor.Log");
    EXPECT_EQ(after.existing, after.fresh_existing);
    EXPECT_EQ(after.for_create, after.fresh_for_create);
    EXPECT_EQ(place.Reached(after.existing), c.after);
  }
  if (!not_run.empty()) GTEST_SKIP() << "cases not run (the others ran):" << not_run;
}

INSTANTIATE_TEST_SUITE_P(
    Grounds, ListingCacheProof,
    ::testing::Combine(::testing::Values(Ground::kTestDirectory, Ground::kTmpfs,
                                         Ground::kWholeSecondExt4),
                       ::testing::Values(ListingCache::kOn, ListingCache::kOff)),
    ParamName);

class ListingCacheAccess : public ::testing::TestWithParam<ListingCache> {};

std::string CacheName(const ::testing::TestParamInfo<ListingCache>& info) {
  return info.param == ListingCache::kOn ? "cache_on" : "cache_off";
}

// Permissions bind only a user who is not root: the lookups run as nobody, the changes are made
// by the test.
TEST_P(ListingCacheAccess, a_directory_made_unreadable_answers_as_a_fresh_listing_does) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to run the lookups as another user";
  struct AccessCase {
    const char* name;
    const char* dir;  // relative to the place: whose mode changes
    mode_t mode_before;
    mode_t mode_after;
    const char* after;
  };
  const AccessCase cases[] = {
      {"searchable_but_not_listable", "board/work", 0755, 0311, "error 5"},
      {"neither_searchable_nor_listable", "board/work", 0755, 0, "error 5"},
      {"ancestor_not_searchable", "board", 0755, 0600, "error 5"},
      {"listable_again", "board/work", 0311, 0755, "board/work/velbor.log"},
  };
  TempDir dir;
  TestMounts unused;
  std::vector<Place> places;
  for (const AccessCase& c : cases) {
    places.emplace_back(dir.Join(c.name), unused);
    places.back().File("board/work/velbor.log");
    for (const auto& entry : fs::recursive_directory_iterator(places.back().root())) {
      ASSERT_EQ(::chown(entry.path().c_str(), kNobody, kNobody), 0);
    }
    ASSERT_EQ(::chown(places.back().root().c_str(), kNobody, kNobody), 0);
    ASSERT_EQ(::chmod(places.back().Path(c.dir).c_str(), c.mode_before), 0);
  }
  ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
  LetTheClockPass();

  for (std::size_t k = 0; k < std::size(cases); ++k) {
    const AccessCase& c = cases[k];
    const Place& place = places[k];
    SCOPED_TRACE(c.name);
    LookupProcess lookups(place.root(), GetParam(), kNobody);
    ASSERT_EQ(lookups.ChangeDir(place.Path("board/work")), "");
    const LookupProcess::Answer first = lookups.Resolve("velbor.log");
    ASSERT_EQ(::chmod(place.Path(c.dir).c_str(), c.mode_after), 0);
    const LookupProcess::Answer after = lookups.Resolve("velbor.log");
    EXPECT_EQ(after.existing, after.fresh_existing);
    EXPECT_EQ(after.for_create, after.fresh_for_create);
    EXPECT_EQ(place.Reached(after.existing), c.after) << "first answer: " << first.existing;
  }
}

INSTANTIATE_TEST_SUITE_P(Caches, ListingCacheAccess,
                         ::testing::Values(ListingCache::kOn, ListingCache::kOff), CacheName);

// Overlay and FUSE answer a stat from what they hold while the listing beneath moves on: a change
// made below them does not move the directory's times. Every lookup lists there.
TEST(ListingCacheUntrusted, overlay_and_fuse_directories_are_listed_for_every_lookup) {
  struct Untrusted {
    const char* name;
    // Mounts the view of `below` at `view`; a reason to skip, or "".
    std::function<std::string(TestMounts&, const Place&)> mount;
  };
  const Untrusted kinds[] = {
      {"overlay",
       [](TestMounts& mounts, const Place& p) {
         p.Dir("upper");
         p.Dir("scratch");
         return mounts.Overlay(p.Path("below"), p.Path("upper"), p.Path("scratch"), p.Path("view"));
       }},
      {"fuse", [](TestMounts& mounts,
                  const Place& p) { return mounts.Fuse(p.Path("below"), p.Path("view")); }},
  };
  std::string not_run;  // the kinds that could not be mounted: the test shows as skipped
  for (const Untrusted& kind : kinds) {
    SCOPED_TRACE(kind.name);
    TempDir dir;
    TestMounts mounts;
    const Place place(dir.Join(kind.name), mounts);
    place.File("below/work/velbor.log");
    place.Dir("view");
    if (const std::string why = kind.mount(mounts, place); !why.empty()) {
      not_run += std::string("\n  ") + kind.name + ": " + why;
      continue;
    }
    // Through the view once, so an overlay holds the directory itself from now on.
    place.File("view/work/note.txt");
    LetTheClockPass();
    for (const ListingCache cache : {ListingCache::kOn, ListingCache::kOff}) {
      LookupProcess lookups(place.root(), cache);
      ASSERT_EQ(lookups.ChangeDir(place.Path("view/work")), "");
      const LookupProcess::Answer first = lookups.Resolve("velbor.log");
      EXPECT_EQ(place.Reached(first.existing), "below/work/velbor.log");
      const LookupProcess::Answer again = lookups.Resolve("velbor.log");
      EXPECT_GT(again.listings, first.listings) << "a listing was kept";
    }
    LookupProcess lookups(place.root(), ListingCache::kOn);
    ASSERT_EQ(lookups.ChangeDir(place.Path("view/work")), "");
    (void)lookups.Resolve("velbor.log");
    place.File("below/work/VELBOR.LOG");
    const LookupProcess::Answer after = lookups.Resolve("velbor.log");
    EXPECT_EQ(after.existing, after.fresh_existing);
    EXPECT_EQ(place.Reached(after.existing), "below/work/VELBOR.LOG");
  }
  if (!not_run.empty()) GTEST_SKIP() << "kinds not run (the others ran):" << not_run;
}

}  // namespace
}  // namespace velbor::test
