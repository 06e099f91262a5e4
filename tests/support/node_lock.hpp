#pragma once
// A node's write lock on a byte range of a board file, as dosemu2 takes them: a second open of
// the file in this process, whose open-file-description lock excludes the program's own.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <string>

namespace velbor::test {

class NodeLock {
 public:
  NodeLock(const std::string& path, std::uint64_t offset, std::uint64_t length)
      : fd_(open(path.c_str(), O_RDWR)), offset_(offset), length_(length) {
    EXPECT_TRUE(Set(F_WRLCK)) << path;
  }
  ~NodeLock() { close(fd_); }
  NodeLock(const NodeLock&) = delete;
  NodeLock& operator=(const NodeLock&) = delete;
  void Release() { EXPECT_TRUE(Set(F_UNLCK)); }

 private:
  bool Set(short type) const {
    struct flock lock {};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    lock.l_start = static_cast<off_t>(offset_);
    lock.l_len = static_cast<off_t>(length_);
    return fcntl(fd_, F_OFD_SETLK, &lock) == 0;
  }

  int fd_;
  std::uint64_t offset_;
  std::uint64_t length_;
};

}  // namespace velbor::test
