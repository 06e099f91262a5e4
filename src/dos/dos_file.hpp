#pragma once
// One open DOS file handle on a host file descriptor.
#include <cstddef>
#include <cstdint>
#include <span>

#include "dos/dos_error.hpp"
#include "dos/open_mode.hpp"

namespace velbor {

enum class LockFunction : std::uint8_t { kLock = 0, kUnlock = 1 };  // function 5Ch sub-functions

// What the host holds under a name. Only a regular file is a DOS file; the others are what a
// host may put in a file's place (a named pipe to feed a logger, a link to a device).
enum class FileKind : std::uint8_t {
  kRegular,
  kDirectory,
  kFifo,
  kSocket,
  kCharacterDevice,
  kBlockDevice,
  kOther,
};

struct FileStat {
  FileKind kind = FileKind::kRegular;
  std::uint64_t size = 0;
};

// Where writes land: at the handle's position, as DOS puts them, or always at the end of the file
// whatever the position (host append mode, asked for when the file is opened).
enum class WritePlacement : std::uint8_t { kAtPosition, kAtEnd };

class DosFile {
 public:
  DosFile() = default;
  // A descriptor that writes at the end was opened with O_APPEND.
  DosFile(int fd, OpenMode mode, WritePlacement placement = WritePlacement::kAtPosition)
      : fd_(fd), mode_(mode), append_(placement == WritePlacement::kAtEnd) {}
  DosFile(DosFile&& other) noexcept;
  DosFile& operator=(DosFile&& other) noexcept;
  DosFile(const DosFile&) = delete;
  DosFile& operator=(const DosFile&) = delete;
  ~DosFile();  // closes a handle still open, ignoring the result

  bool is_open() const { return fd_ >= 0; }
  int fd() const { return fd_; }
  OpenMode mode() const { return mode_; }

  // Every call on a closed handle answers FileNotOpen.
  DosError Seek(std::uint64_t offset);
  // The bytes read: fewer than asked at the end of the file; an error only when the host refuses.
  DosResult<std::size_t> Read(std::span<std::uint8_t> buffer);
  // At most one host read at the position, for a caller that checks what it got: fewer bytes
  // than asked are the end of a regular file, or what a host that reads in parts gave at once.
  DosResult<std::size_t> ReadOnce(std::span<std::uint8_t> buffer);
  // The bytes stored: fewer than asked when the disk is full; one host write per call where the
  // host allows it, so an append of a line lands whole.
  DosResult<std::size_t> Write(std::span<const std::uint8_t> bytes);
  DosResult<std::uint64_t> Size() const;
  // What the handle is open on, and its size, from one look.
  DosResult<FileStat> Stat() const;
  DosError Truncate(std::uint64_t length);
  // A byte-region lock as DOS function 5Ch: an open-file-description lock on the same bytes, a
  // write lock when the handle may write, else a read lock. Never waits: a region held by another
  // holder answers LockViolation.
  // Offsets past 4 GiB are allowed, so every record of any file can be locked.
  DosError LockRegion(LockFunction function, std::uint64_t offset, std::uint32_t length);
  // A read lock on the bytes whatever the handle may do: others' read locks go with it, a write
  // lock of another holder does not. On bytes this open holds with a write lock, it turns that
  // into a read lock. Never waits, as LockRegion.
  DosError LockRegionShared(std::uint64_t offset, std::uint32_t length);
  DosError Close();

 private:
  DosError SetRegionLock(int type, std::uint64_t offset, std::uint32_t length);

  int fd_ = -1;
  OpenMode mode_{};
  std::uint64_t position_ = 0;
  bool append_ = false;
};

}  // namespace velbor
