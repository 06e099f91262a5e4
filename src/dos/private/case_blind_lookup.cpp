#include "dos/private/case_blind_lookup.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstddef>
#include <cstring>
#include <optional>
#include <utility>

#include "codepage/board_code_page.hpp"
#include "codepage/utf8.hpp"
#include "dos/private/dos_path.hpp"

namespace velbor {
namespace {

// A host name as DOS sees it: an ASCII one as it stands, another in the board's code page (kept
// in `converted`); none for a name with a character the code page lacks, which DOS never sees.
std::optional<std::string_view> SeenByDos(std::string_view host_name, std::string& converted) {
  if (IsAscii(host_name)) return host_name;
  std::optional<std::string> dos = HostNameAsDos(host_name);
  if (!dos) return std::nullopt;
  converted = std::move(*dos);
  return converted;
}

// std::string_view compares as unsigned bytes, which is the byte order of the names.
bool ComesFirst(std::string_view candidate, const std::string& best) {
  return best.empty() || candidate < best;
}

EntryKind KindOf(unsigned char d_type) {
  switch (d_type) {
    case DT_DIR:
      return EntryKind::kDirectory;
    case DT_LNK:
    case DT_UNKNOWN:
      return EntryKind::kUnknown;
    default:
      return EntryKind::kOther;
  }
}

// What the opened directory says of itself, before a byte of it is read.
DosError TakeState(int fd, DirectoryState& state) {
  struct stat info {};
  struct statfs file_system {};
  if (::fstat(fd, &info) != 0 || ::fstatfs(fd, &file_system) != 0) return DosErrorFromErrno(errno);
  state = {info.st_dev, info.st_ino, info.st_mtim, info.st_ctim,
           static_cast<long>(file_system.f_type)};
  return DosError::kNone;
}

// One pass over the listing of `dir`: `visit` sees the name and the d_type of every entry but "."
// and "..". The directory is read with getdents64 straight into one buffer, so a listing costs its
// open, one read per buffer full and the read that finds the end, and its close; with `state`,
// also the look at the opened directory.
template <typename Visit>
DosError ScanDirectory(const std::string& dir, Visit visit, DirectoryState* state) {
  const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return DosErrorFromErrno(errno);
  alignas(std::max_align_t) std::array<char, 32 * 1024> buffer;
  DosError error = state != nullptr ? TakeState(fd, *state) : DosError::kNone;
  while (error == DosError::kNone) {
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

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  const CodePage& page = BoardCodePage();
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [&page](char x, char y) {
    return page.DosUpper(static_cast<std::uint8_t>(x)) ==
           page.DosUpper(static_cast<std::uint8_t>(y));
  });
}

DosResult<HostEntry> FindEntry(const std::string& dir, std::string_view name) {
  const std::string names[] = {std::string(name)};
  HostEntry first[1];
  if (const DosError error = FindEntries(dir, names, first); error != DosError::kNone) {
    return error;
  }
  if (first[0].name.empty()) return DosError::kFileNotFound;
  return std::move(first[0]);
}

DosError FindEntries(const std::string& dir, std::span<const std::string> names,
                     std::span<HostEntry> first, DirectoryState* state) {
  // No exact-match shortcut: with "velbor.log" and "VELBOR.LOG" side by side it would send each
  // spelling to its own file.
  std::fill(first.begin(), first.end(), HostEntry{});
  std::string converted;
  return ScanDirectory(
      dir,
      [&](std::string_view candidate, unsigned char d_type) {
        const std::optional<std::string_view> seen = SeenByDos(candidate, converted);
        if (!seen) return;
        for (std::size_t i = 0; i < names.size(); ++i) {
          if (EqualsIgnoringCase(*seen, names[i]) && ComesFirst(candidate, first[i].name)) {
            first[i] = {std::string(candidate), KindOf(d_type)};
          }
        }
      },
      state);
}

}  // namespace velbor
