#include "dos/private/case_blind_lookup.hpp"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <optional>

#include "dos/private/dos_path.hpp"

namespace velbor {
namespace {

constexpr char AsciiLower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c;
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                    [](char x, char y) { return AsciiLower(x) == AsciiLower(y); });
}

struct DirCloser {
  void operator()(DIR* dir) const { ::closedir(dir); }
};

}  // namespace

DosResult<std::string> FindEntry(const std::string& dir, std::string_view name) {
  const std::string exact = HostPath(dir, {std::string(name)});
  struct stat info {};
  // lstat: a link of the exact name is the entry asked for, wherever it leads.
  if (::lstat(exact.c_str(), &info) == 0) return std::string(name);
  if (errno != ENOENT) return DosErrorFromErrno(errno);

  const std::unique_ptr<DIR, DirCloser> listing(::opendir(dir.c_str()));
  if (!listing) return DosErrorFromErrno(errno);
  std::optional<std::string> first;
  // std::string compares as unsigned bytes, which is the byte order of the names.
  while (const dirent* entry = ::readdir(listing.get())) {
    const std::string_view candidate = entry->d_name;
    if (candidate == "." || candidate == ".." || !EqualsIgnoringCase(candidate, name)) continue;
    if (!first || candidate < *first) first = std::string(candidate);
  }
  if (!first) return DosError::FileNotFound;
  return *first;
}

DosResult<std::vector<std::string>> MatchDirectories(const std::string& root,
                                                     const std::vector<std::string>& components,
                                                     std::size_t known) {
  std::vector<std::string> matched(components.begin(),
                                   components.begin() + static_cast<std::ptrdiff_t>(known));
  std::string dir = HostPath(root, matched);
  for (std::size_t i = known; i < components.size(); ++i) {
    const std::string& component = components[i];
    DosResult<std::string> entry = FindEntry(dir, component);
    if (!entry.ok()) {
      const DosError error = entry.error();
      return error == DosError::FileNotFound ? DosError::PathNotFound : error;
    }
    dir = HostPath(dir, {entry.value()});
    struct stat info {};
    if (::stat(dir.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) return DosError::PathNotFound;
    matched.push_back(std::move(entry.value()));
  }
  return matched;
}

}  // namespace velbor
