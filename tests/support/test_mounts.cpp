#include "support/test_mounts.hpp"

#include <sys/mount.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <utility>

namespace velbor::test {

TestMounts::~TestMounts() {
  for (auto it = mounted_.rbegin(); it != mounted_.rend(); ++it) ::umount2(it->c_str(), MNT_DETACH);
}

std::string TestMounts::Tmpfs(const std::string& dir, std::size_t size_kb) {
  const std::string options = "size=" + std::to_string(size_kb) + "k";
  if (::mount("velbor-proof", dir.c_str(), "tmpfs", 0, options.c_str()) != 0) {
    return std::string("cannot mount a tmpfs here: ") + std::strerror(errno);
  }
  mounted_.push_back(dir);
  return "";
}

std::string TestMounts::ReadOnly(const std::string& path) {
  if (::mount(path.c_str(), path.c_str(), nullptr, MS_BIND, nullptr) != 0) {
    return std::string("cannot bind-mount here: ") + std::strerror(errno);
  }
  mounted_.push_back(path);
  if (::mount(nullptr, path.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0) {
    return std::string("cannot make a bind mount read-only here: ") + std::strerror(errno);
  }
  return "";
}

namespace {
const std::string& MadeDir(const std::string& dir) {
  std::error_code ignored;  // a directory that cannot be made does not mount either: said there
  std::filesystem::create_directories(dir, ignored);
  return dir;
}
}  // namespace

SmallDisk::SmallDisk(std::string dir, std::size_t size_kb)
    : dir_(std::move(dir)), unavailable_(mounts_.Tmpfs(MadeDir(dir_), size_kb)) {}

void FillFileSystem(const std::string& dir) {
  // Blocks while they fit, then single bytes into the last partly used page.
  std::FILE* blocks = std::fopen((dir + "/filler").c_str(), "wb");
  if (blocks == nullptr) return;
  static const char block[4096] = {};
  while (std::fwrite(block, 1, sizeof block, blocks) == sizeof block && std::fflush(blocks) == 0) {
  }
  std::fclose(blocks);
  std::FILE* bytes = std::fopen((dir + "/filler-bytes").c_str(), "wb");
  while (bytes != nullptr && std::fputc('f', bytes) != EOF && std::fflush(bytes) == 0) {
  }
  if (bytes != nullptr) std::fclose(bytes);
}

}  // namespace velbor::test
