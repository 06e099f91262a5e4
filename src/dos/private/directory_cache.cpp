#include "dos/private/directory_cache.hpp"

#include <linux/magic.h>
#include <sys/stat.h>

#include <algorithm>
#include <utility>

#include "dos/private/dos_path.hpp"

namespace velbor {
namespace {

// Enough for every name a program here looks up in one directory, and for the directories it
// uses: memory stays the same however large a directory is or how long a run goes on.
constexpr std::size_t kNamesPerDirectory = 16;
constexpr std::size_t kDirectories = 8;

// The file systems that stamp a directory's times themselves on every change of its entries,
// with no attribute cache between a stat and the directory.
bool StampsEveryChange(long file_system_type) {
  switch (file_system_type) {
    case EXT4_SUPER_MAGIC:  // ext2 and ext3 too
    case XFS_SUPER_MAGIC:
    case BTRFS_SUPER_MAGIC:
    case TMPFS_MAGIC:
    case F2FS_SUPER_MAGIC:
      return true;
    default:
      return false;
  }
}

// The clock the kernel stamps changes with: a change made after this reading gets a time at or
// after it (a file system that keeps whole seconds cuts it to its second).
timespec CoarseNow() {
  timespec now{};
  ::clock_gettime(CLOCK_REALTIME_COARSE, &now);
  return now;
}

bool Earlier(const timespec& a, const timespec& b) {
  return a.tv_sec != b.tv_sec ? a.tv_sec < b.tv_sec : a.tv_nsec < b.tv_nsec;
}

bool Same(const timespec& a, const timespec& b) {
  return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

DosResult<HostEntry> Answer(const HostEntry& entry) {
  if (entry.name.empty()) return DosError::kFileNotFound;
  return entry;
}

}  // namespace

// Whether a change made after `listed_at` must stamp a time other than `changed`. A time on a
// whole second may come from a file system that keeps only seconds: then the change must lie in
// an earlier second.
bool ChangedClearlyBefore(const timespec& changed, const timespec& listed_at) {
  if (changed.tv_nsec == 0) return changed.tv_sec < listed_at.tv_sec;
  return Earlier(changed, listed_at);
}

bool Unchanged(const struct stat& now, const DirectoryState& listed) {
  return now.st_dev == listed.device && now.st_ino == listed.inode &&
         Same(now.st_mtim, listed.modified) && Same(now.st_ctim, listed.changed);
}

DosResult<HostEntry> DirectoryCache::Find(const std::string& dir, std::string_view name) {
  if (!enabled_) {
    ++listings_;
    return FindEntry(dir, name);
  }
  Directory* kept = Kept(dir);
  if (kept == nullptr) return ListAndKeep(dir, name, {});
  struct stat now {};
  // A clock set back before the listing could stamp a later change with the time it kept.
  const bool current = !Earlier(CoarseNow(), kept->listed_at) && ::stat(dir.c_str(), &now) == 0 &&
                       Unchanged(now, kept->state);
  if (current) {
    kept->last_used = ++uses_;
    for (std::size_t i = 0; i < kept->names.size(); ++i) {
      if (EqualsIgnoringCase(kept->names[i], name)) return Answer(kept->entries[i]);
    }
  }
  // The names asked for before are looked up again in the same listing: a changed directory costs
  // one listing, not one for each of them.
  std::vector<std::string> names = std::move(kept->names);
  Forget(dir);
  return ListAndKeep(dir, name, std::move(names));
}

DosResult<HostEntry> DirectoryCache::ListAndKeep(const std::string& dir, std::string_view name,
                                                 std::vector<std::string> names) {
  std::erase_if(names, [&](const std::string& asked) { return EqualsIgnoringCase(asked, name); });
  if (names.size() >= kNamesPerDirectory) names.erase(names.begin());
  names.emplace_back(name);
  Directory listed{dir, {}, CoarseNow(), std::move(names), {}, ++uses_};
  listed.entries.resize(listed.names.size());
  ++listings_;
  const DosError error = FindEntries(dir, listed.names, listed.entries, &listed.state);
  if (error != DosError::kNone) return error;
  DosResult<HostEntry> answer = Answer(listed.entries.back());
  if (StampsEveryChange(listed.state.file_system_type) &&
      ChangedClearlyBefore(listed.state.changed, listed.listed_at)) {
    Keep(std::move(listed));
  }
  return answer;
}

void DirectoryCache::Keep(Directory directory) {
  if (directories_.size() >= kDirectories) {
    const auto oldest = std::min_element(
        directories_.begin(), directories_.end(),
        [](const Directory& a, const Directory& b) { return a.last_used < b.last_used; });
    directories_.erase(oldest);
  }
  directories_.push_back(std::move(directory));
}

void DirectoryCache::Forget(const std::string& dir) {
  std::erase_if(directories_, [&](const Directory& kept) { return kept.path == dir; });
}

DirectoryCache::Directory* DirectoryCache::Kept(const std::string& dir) {
  const auto it = std::find_if(directories_.begin(), directories_.end(),
                               [&](const Directory& kept) { return kept.path == dir; });
  return it == directories_.end() ? nullptr : &*it;
}

DosResult<std::vector<std::string>> DirectoryCache::MatchDirectories(
    const std::string& root, const std::vector<std::string>& components, std::size_t known) {
  std::vector<std::string> matched(components.begin(),
                                   components.begin() + static_cast<std::ptrdiff_t>(known));
  std::string dir = HostPath(root, matched);
  for (std::size_t i = known; i < components.size(); ++i) {
    DosResult<HostEntry> entry = Find(dir, components[i]);
    if (!entry.ok()) {
      const DosError error = entry.error();
      return error == DosError::kFileNotFound ? DosError::kPathNotFound : error;
    }
    dir = HostPath(dir, entry.value().name);
    // The listing tells a directory from a file; a link is followed to see where it leads.
    bool is_directory = entry.value().kind == EntryKind::kDirectory;
    if (entry.value().kind == EntryKind::kUnknown) {
      struct stat info {};
      is_directory = ::stat(dir.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
    }
    if (!is_directory) return DosError::kPathNotFound;
    matched.push_back(std::move(entry.value().name));
  }
  return matched;
}

}  // namespace velbor
