#pragma once
// Case-blind lookups that read a directory's listing again only when the directory may have
// changed since it was read.
//
// The answers found in a listing are kept with what the listing saw of the directory: its device
// and inode, its modification and change times. They are trusted while both hold:
// - a stat of the directory's path, made by every lookup, still finds that same directory with
//   those times. The path is walked afresh, so a directory or an ancestor replaced by another of
//   the same name, a mount over either, or a link in the path pointed elsewhere leads to another
//   directory and is seen;
// - the listing was taken clearly after the directory's last change: its change time lies in an
//   earlier tick of the kernel's coarse clock (an earlier second where the file system keeps
//   whole seconds) than the moment the listing began. Every later change then stamps the
//   directory with a time at or after that moment, so it cannot leave the times as they were; a
//   listing taken in the tick of a change is not kept, and the next lookup lists again.
// Kept only on local file systems that stamp every change of a directory themselves (ext2/3/4,
// xfs, btrfs, tmpfs, f2fs). On NFS, CIFS, FUSE, overlay, 9p, virtiofs and the rest a stat may
// answer from an attribute cache or miss a change made beneath, so there every lookup lists.
// A clock set back before a listing drops it too.
//
// Disabled, every lookup lists the directory, as FindEntry does.
#include <sys/stat.h>

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>
#include <vector>

#include "dos/dos_error.hpp"
#include "dos/private/case_blind_lookup.hpp"

namespace velbor {

// The two rules a kept listing is trusted by, on the times given.
// A stat of the directory finds what the listing saw: the same device and inode, the same
// modification and change times.
bool Unchanged(const struct stat& now, const DirectoryState& listed);
// Whether a change made after `listed_at` must stamp a time other than `changed`: `changed` lies
// in an earlier tick than `listed_at`, or in an earlier second where it is on a whole second.
bool ChangedClearlyBefore(const timespec& changed, const timespec& listed_at);

class DirectoryCache {
 public:
  explicit DirectoryCache(bool enabled) : enabled_(enabled) {}

  // FindEntry(dir, name), answered from a kept listing while it is trusted.
  DosResult<HostEntry> Find(const std::string& dir, std::string_view name);

  // Walks `components` down from `root`, each matched with Find and each a directory; gives them
  // as spelled on the host. PathNotFound when one is missing or is not a directory. The first
  // `known` are a current directory matched before, already spelled as on the host: they are
  // taken as they stand, so a name beside the current directory costs one lookup, not one per
  // level.
  DosResult<std::vector<std::string>> MatchDirectories(const std::string& root,
                                                       const std::vector<std::string>& components,
                                                       std::size_t known = 0);

  // How many listings have been read.
  std::uint64_t listings() const { return listings_; }

 private:
  struct Directory {
    std::string path;
    DirectoryState state;
    timespec listed_at{};            // the coarse clock as the listing began
    std::vector<std::string> names;  // the names asked for, oldest first
    std::vector<HostEntry> entries;  // what each reaches; an empty name for none
    std::uint64_t last_used = 0;
  };

  DosResult<HostEntry> ListAndKeep(const std::string& dir, std::string_view name,
                                   std::vector<std::string> names);
  void Keep(Directory directory);
  void Forget(const std::string& dir);
  Directory* Kept(const std::string& dir);

  bool enabled_;
  std::vector<Directory> directories_;
  std::uint64_t uses_ = 0;
  std::uint64_t listings_ = 0;
};

}  // namespace velbor
