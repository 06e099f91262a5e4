#include "dos/private/case_blind_lookup.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstddef>
#include <cstring>
#include <utility>

#include "ascii/ascii_case.hpp"
#include "dos/private/dos_path.hpp"

namespace velbor {
namespace {

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                    [](char x, char y) { return AsciiLower(x) == AsciiLower(y); });
}

// std::string_view compares as unsigned bytes, which is the byte order of the names.
bool ComesFirst(std::string_view candidate, const std::string& best) {
  return best.empty() || candidate < best;
}

EntryKind KindOf(unsigned char d_type) {
  switch (d_type) {
    case DT_DIR:
      return EntryKind::Directory;
    case DT_LNK:
    case DT_UNKNOWN:
      return EntryKind::Unknown;
    default:
      return EntryKind::Other;
  }
}

// One pass over the listing of `dir`: `visit` sees the name and the d_type of every entry but "."
// and "..". The directory is read with getdents64 straight into one buffer, so a listing costs its
// open, one read per buffer full and the read that finds the end, and its close.
template <typename Visit>
DosError ScanDirectory(const std::string& dir, Visit visit) {
  const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return DosErrorFromErrno(errno);
  alignas(std::max_align_t) std::array<char, 32 * 1024> buffer;
  DosError error = DosError::None;
  for (;;) {
    const ssize_t got = ::getdents64(fd, buffer.data(), buffer.size());
    if (got == 0) break;
    if (got < 0) {
      if (errno == EINTR) continue;
      error = DosErrorFromErrno(errno);
      break;
    }
    for (std::size_t offset = 0; offset < static_cast<std::size_t>(got);) {
      const char* record = buffer.data() + offset;
      unsigned short length = 0;
      std::memcpy(&length, record + offsetof(dirent64, d_reclen), sizeof length);
      const auto d_type = static_cast<unsigned char>(record[offsetof(dirent64, d_type)]);
      const std::string_view name(record + offsetof(dirent64, d_name));
      if (name != "." && name != "..") visit(name, d_type);
      offset += length;
    }
  }
  ::close(fd);
  return error;
}

}  // namespace

DosResult<HostEntry> FindEntry(const std::string& dir, std::string_view name) {
  // No exact-match shortcut: with "velbor.log" and "VELBOR.LOG" side by side it would send each
  // spelling to its own file.
  HostEntry first;
  const DosError error = ScanDirectory(dir, [&](std::string_view candidate, unsigned char d_type) {
    if (EqualsIgnoringCase(candidate, name) && ComesFirst(candidate, first.name)) {
      first = {std::string(candidate), KindOf(d_type)};
    }
  });
  if (error != DosError::None) return error;
  if (first.name.empty()) return DosError::FileNotFound;
  return first;
}

DosResult<std::vector<std::string>> FindEntries(const std::string& dir,
                                                std::span<const std::string> names) {
  std::vector<std::string> first(names.size());
  const DosError error = ScanDirectory(dir, [&](std::string_view candidate, unsigned char) {
    for (std::size_t i = 0; i < names.size(); ++i) {
      if (EqualsIgnoringCase(candidate, names[i]) && ComesFirst(candidate, first[i])) {
        first[i] = std::string(candidate);
      }
    }
  });
  if (error != DosError::None) return error;
  return first;
}

DosResult<std::vector<std::string>> MatchDirectories(const std::string& root,
                                                     const std::vector<std::string>& components,
                                                     std::size_t known) {
  std::vector<std::string> matched(components.begin(),
                                   components.begin() + static_cast<std::ptrdiff_t>(known));
  std::string dir = HostPath(root, matched);
  for (std::size_t i = known; i < components.size(); ++i) {
    DosResult<HostEntry> entry = FindEntry(dir, components[i]);
    if (!entry.ok()) {
      const DosError error = entry.error();
      return error == DosError::FileNotFound ? DosError::PathNotFound : error;
    }
    dir = HostPath(dir, {entry.value().name});
    // The listing tells a directory from a file; a link is followed to see where it leads.
    bool is_directory = entry.value().kind == EntryKind::Directory;
    if (entry.value().kind == EntryKind::Unknown) {
      struct stat info {};
      is_directory = ::stat(dir.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
    }
    if (!is_directory) return DosError::PathNotFound;
    matched.push_back(std::move(entry.value().name));
  }
  return matched;
}

}  // namespace velbor
