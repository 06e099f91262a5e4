/*
 * Mounts file systems for a test and takes them down again with the object. The mounting methods
 * return an empty string on success and a reason otherwise, and add the mount point to mounted_
 * once something is mounted there; the destructor walks that list backwards. Plain mounts use the
 * mount system call, while the FUSE and ext4 ones run outside tools through RunTool. SmallDisk
 * joins one tmpfs to a directory, and FillFileSystem uses up its space.
 */
#include "support/test_mounts.hpp"

#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <utility>
#include <vector>

namespace velbor::test {

TestMounts::~TestMounts() {
  // Last mounted goes first, since a later mount may lie on or inside an earlier one.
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
  // Binding the path onto itself makes it a mount point of its own, so that read-only can apply to
  // it alone and not to the whole file system around it.
  if (::mount(path.c_str(), path.c_str(), nullptr, MS_BIND, nullptr) != 0) {
    return std::string("cannot bind-mount here: ") + std::strerror(errno);
  }
  // Recorded before the second step, so the bind is undone even when making it read-only fails.
  mounted_.push_back(path);
  // Linux ignores MS_RDONLY on the call that creates a bind mount, hence this separate remount.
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

// Members are built in their declared order: mounts_ and dir_ must exist before unavailable_ is
// computed from them. A failed mount is kept as text here, not thrown.
SmallDisk::SmallDisk(std::string dir, std::size_t size_kb)
    : dir_(std::move(dir)), unavailable_(mounts_.Tmpfs(MadeDir(dir_), size_kb)) {}
std::string TestMounts::Bind(const std::string& source, const std::string& target) {
  if (::mount(source.c_str(), target.c_str(), nullptr, MS_BIND, nullptr) != 0) {
    return std::string("cannot bind-mount here: ") + std::strerror(errno);
  }
  mounted_.push_back(target);
  return "";
}

std::string TestMounts::Overlay(const std::string& lower, const std::string& upper,
                                const std::string& work, const std::string& target) {
  // Commas separate the options and colons separate lower layers, so the paths must hold neither.
  const std::string options = "lowerdir=" + lower + ",upperdir=" + upper + ",workdir=" + work;
  if (::mount("velbor-proof", target.c_str(), "overlay", 0, options.c_str()) != 0) {
    return std::string("cannot mount an overlay here: ") + std::strerror(errno);
  }
  mounted_.push_back(target);
  return "";
}

namespace {

// Runs a tool quietly; whether it ended with 0.
bool RunTool(std::vector<std::string> argv) {
  const pid_t pid = ::fork();
  if (pid < 0) return false;
  if (pid == 0) {
    // Redirected in the child alone, so the test's own output is untouched. A tool that can't be
    // found ends with 127 and counts as failed like any other.
    std::freopen("/dev/null", "w", stdout);
    std::freopen("/dev/null", "w", stderr);
    std::vector<char*> args;
    for (std::string& arg : argv) args.push_back(arg.data());
    args.push_back(nullptr);
    ::execvp(args[0], args.data());
    ::_exit(127);
  }
  int status = 0;
  // A signal may interrupt the wait before the child has ended; stopping then would lose its
  // status.
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace

std::string TestMounts::Fuse(const std::string& source, const std::string& target) {
  // Tested first so that a missing device and a missing or failing bindfs give different reasons
  // to skip.
  if (::access("/dev/fuse", R_OK | W_OK) != 0) return "no FUSE device here (/dev/fuse)";
  if (!RunTool({"bindfs", source, target})) return "bindfs could not mount (is it installed?)";
  mounted_.push_back(target);
  return "";
}

std::string TestMounts::WholeSecondExt4(const std::string& image, const std::string& target) {
  // 128-byte inodes have no room for the nanoseconds of their times.
  if (!RunTool({"mkfs.ext4", "-q", "-F", "-I", "128", image, "4M"})) return "mkfs.ext4 failed";
  if (!RunTool({"mount", "-o", "loop", image, target})) return "cannot mount a loop device here";
  mounted_.push_back(target);
  return "";
}

void FillFileSystem(const std::string& dir) {
  // Blocks while they fit, then single bytes into the last partly used page.
  std::FILE* blocks = std::fopen((dir + "/filler").c_str(), "wb");
  if (blocks == nullptr) return;
  static const char block[4096] = {};
  // The flush pushes each block out of the stdio buffer, so a full disk shows up at this block and
  // not at some later write.
  while (std::fwrite(block, 1, sizeof block, blocks) == sizeof block && std::fflush(blocks) == 0) {
  }
  std::fclose(blocks);
  std::FILE* bytes = std::fopen((dir + "/filler-bytes").c_str(), "wb");
  // Flushed byte by byte, so the loop ends at the first byte that finds no room.
  while (bytes != nullptr && std::fputc('f', bytes) != EOF && std::fflush(bytes) == 0) {
  }
  if (bytes != nullptr) std::fclose(bytes);
}

}  // namespace velbor::test
