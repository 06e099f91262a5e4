#include "dos/dos_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <limits>
#include <utility>

#include "dos/private/file_kind.hpp"

namespace velbor {

FileKind FileKindOf(mode_t mode) {
  if (S_ISREG(mode)) return FileKind::kRegular;
  if (S_ISDIR(mode)) return FileKind::kDirectory;
  if (S_ISFIFO(mode)) return FileKind::kFifo;
  if (S_ISSOCK(mode)) return FileKind::kSocket;
  if (S_ISCHR(mode)) return FileKind::kCharacterDevice;
  if (S_ISBLK(mode)) return FileKind::kBlockDevice;
  return FileKind::kOther;
}

DosFile::DosFile(DosFile&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)),
      mode_(other.mode_),
      position_(other.position_),
      append_(other.append_) {}

DosFile& DosFile::operator=(DosFile&& other) noexcept {
  if (this != &other) {
    if (is_open()) ::close(fd_);
    fd_ = std::exchange(other.fd_, -1);
    mode_ = other.mode_;
    position_ = other.position_;
    append_ = other.append_;
  }
  return *this;
}

DosFile::~DosFile() {
  if (is_open()) ::close(fd_);
}

// The position is ours, and reads and writes name it (pread, pwrite): one host call per transfer
// instead of a seek and a transfer.
DosError DosFile::Seek(std::uint64_t offset) {
  if (!is_open()) return DosError::kFileNotOpen;
  if (offset > static_cast<std::uint64_t>(std::numeric_limits<off_t>::max())) {
    return DosErrorFromErrno(EINVAL);
  }
  position_ = offset;
  return DosError::kNone;
}

DosResult<std::size_t> DosFile::Read(std::span<std::uint8_t> buffer) {
  if (!is_open()) return DosError::kFileNotOpen;
  std::size_t total = 0;
  while (total < buffer.size()) {
    const ssize_t got = ::pread(fd_, buffer.data() + total, buffer.size() - total,
                                static_cast<off_t>(position_ + total));
    if (got == 0) break;  // end of file
    if (got < 0) {
      if (errno == EINTR) continue;
      // Bytes already delivered stand; the caller sees a short read.
      if (total > 0) break;
      return DosErrorFromErrno(errno);
    }
    total += static_cast<std::size_t>(got);
  }
  position_ += total;
  return total;
}

DosResult<std::size_t> DosFile::ReadOnce(std::span<std::uint8_t> buffer) {
  if (!is_open()) return DosError::kFileNotOpen;
  ssize_t got = 0;
  do {
    got = ::pread(fd_, buffer.data(), buffer.size(), static_cast<off_t>(position_));
  } while (got < 0 && errno == EINTR);
  if (got < 0) return DosErrorFromErrno(errno);
  position_ += static_cast<std::uint64_t>(got);
  return static_cast<std::size_t>(got);
}

DosResult<std::size_t> DosFile::Write(std::span<const std::uint8_t> bytes) {
  if (!is_open()) return DosError::kFileNotOpen;
  std::size_t total = 0;
  while (total < bytes.size()) {
    // In append mode the host puts every write at the end, wherever our position stands.
    const ssize_t put = append_ ? ::write(fd_, bytes.data() + total, bytes.size() - total)
                                : ::pwrite(fd_, bytes.data() + total, bytes.size() - total,
                                           static_cast<off_t>(position_ + total));
    if (put < 0) {
      if (errno == EINTR) continue;
      // A store cut short (disk full, file size limit) reports what did land.
      if (total > 0) break;
      return DosErrorFromErrno(errno);
    }
    total += static_cast<std::size_t>(put);
  }
  position_ += total;
  return total;
}

DosResult<std::uint64_t> DosFile::Size() const {
  DosResult<FileStat> stat = Stat();
  if (!stat.ok()) return stat.error();
  return stat.value().size;
}

DosResult<FileStat> DosFile::Stat() const {
  if (!is_open()) return DosError::kFileNotOpen;
  struct stat info {};
  if (::fstat(fd_, &info) != 0) return DosErrorFromErrno(errno);
  return FileStat{FileKindOf(info.st_mode), static_cast<std::uint64_t>(info.st_size)};
}

DosError DosFile::Truncate(std::uint64_t length) {
  if (!is_open()) return DosError::kFileNotOpen;
  if (::ftruncate(fd_, static_cast<off_t>(length)) != 0) return DosErrorFromErrno(errno);
  return DosError::kNone;
}

DosError DosFile::LockRegion(LockFunction function, std::uint64_t offset, std::uint32_t length) {
  if (function == LockFunction::kUnlock) return SetRegionLock(F_UNLCK, offset, length);
  return SetRegionLock(mode_.access() == Access::kRead ? F_RDLCK : F_WRLCK, offset, length);
}

DosError DosFile::LockRegionShared(std::uint64_t offset, std::uint32_t length) {
  return SetRegionLock(F_RDLCK, offset, length);
}

DosError DosFile::SetRegionLock(int type, std::uint64_t offset, std::uint32_t length) {
  if (!is_open()) return DosError::kFileNotOpen;
  // A zero length would mean "to the end of the file and beyond" to the host; DOS locks nothing.
  if (length == 0) return DosError::kNone;
  struct flock region {};
  region.l_whence = SEEK_SET;
  region.l_start = static_cast<off_t>(offset);
  region.l_len = static_cast<off_t>(length);
  region.l_type = static_cast<short>(type);
  if (::fcntl(fd_, F_OFD_SETLK, &region) != 0) {
    if (errno == EAGAIN || errno == EACCES) return DosError::kLockViolation;
    return DosErrorFromErrno(errno);
  }
  return DosError::kNone;
}

DosError DosFile::Close() {
  if (!is_open()) return DosError::kFileNotOpen;
  // The descriptor is gone after close() whatever it answers, so it is never closed twice.
  const int result = ::close(std::exchange(fd_, -1));
  if (result != 0) return DosErrorFromErrno(errno);
  return DosError::kNone;
}

}  // namespace velbor
