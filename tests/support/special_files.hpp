#pragma once
// What a host may put where a board file should be: a named pipe, a socket, a link to a device, a
// directory. Each is made at a path for a test that wants the programs to meet it.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <string>

namespace velbor::test {

enum class SpecialFile { kFifo, kSocket, kDeviceLink, kDirectory };

struct SpecialFileCase {
  SpecialFile kind;
  const char* what;  // as the programs name it
};

// Every kind, as the programs name each.
inline constexpr SpecialFileCase kSpecialFiles[] = {
    {SpecialFile::kFifo, "a FIFO (named pipe)"},
    {SpecialFile::kSocket, "a socket"},
    {SpecialFile::kDeviceLink, "a character device"},  // a symbolic link to /dev/null
    {SpecialFile::kDirectory, "a directory"},
};

inline void MakeSpecialFile(SpecialFile kind, const std::string& path) {
  switch (kind) {
    case SpecialFile::kFifo:
      ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0) << path;
      break;
    case SpecialFile::kSocket: {
      // A bound socket leaves its name behind when it closes; nobody listens on it.
      sockaddr_un address{};
      address.sun_family = AF_UNIX;
      ASSERT_LT(path.size(), sizeof address.sun_path) << path;
      std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
      const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
      ASSERT_GE(fd, 0);
      const int bound = ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
      ::close(fd);
      ASSERT_EQ(bound, 0) << path;
      break;
    }
    case SpecialFile::kDeviceLink:
      ASSERT_EQ(::symlink("/dev/null", path.c_str()), 0) << path;
      break;
    case SpecialFile::kDirectory:
      ASSERT_EQ(::mkdir(path.c_str(), 0755), 0) << path;
      break;
  }
}

}  // namespace velbor::test
