#pragma once
// File systems a test mounts for itself (a small tmpfs, a read-only bind of one file or
// directory), undone when it ends. Mounting needs privileges: each call gives the reason it could
// not mount ("" on success), for the test to skip with.
#include <cstddef>
#include <string>
#include <vector>

namespace velbor::test {

class TestMounts {
 public:
  TestMounts() = default;
  ~TestMounts();  // in reverse order, detached so a file still open cannot keep one
  TestMounts(const TestMounts&) = delete;
  TestMounts& operator=(const TestMounts&) = delete;

  std::string Tmpfs(const std::string& dir, std::size_t size_kb);
  // `path` (a file or a directory) shown read-only at its own place.
  std::string ReadOnly(const std::string& path);
  // `source` shown at `target` as well.
  std::string Bind(const std::string& source, const std::string& target);
  // An overlay of `lower` and `upper` at `target`, `work` for its own use (empty, on upper's file
  // system).
  std::string Overlay(const std::string& lower, const std::string& upper, const std::string& work,
                      const std::string& target);
  // `source` shown at `target` through FUSE (bindfs).
  std::string Fuse(const std::string& source, const std::string& target);
  // A small ext4 made in the file `image` and mounted at `target` through a loop device, its
  // inodes too small to hold more than whole seconds of their times.
  std::string WholeSecondExt4(const std::string& image, const std::string& target);

 private:
  std::vector<std::string> mounted_;
};

// Fills the file system that holds `dir` to its last byte.
void FillFileSystem(const std::string& dir);

// The full disk a case runs a program on: a tmpfs of `size_kb` of its own at `dir` (made when it
// is missing), for the case to lay out its files on and then Fill(); unmounted when it goes.
// `unavailable()` is "" once mounted, else why it could not be, for the case to skip with.
class SmallDisk {
 public:
  SmallDisk(std::string dir, std::size_t size_kb);

  const std::string& unavailable() const { return unavailable_; }
  void Fill() const { FillFileSystem(dir_); }

 private:
  TestMounts mounts_;
  std::string dir_;
  std::string unavailable_;
};

}  // namespace velbor::test
