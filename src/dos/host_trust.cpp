#include "dos/host_trust.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <deque>
#include <string_view>
#include <utility>

namespace velbor {
namespace {

// As many links as the host follows in one path before it answers ELOOP.
constexpr int kMostLinks = 40;
constexpr int kStepFlags = O_PATH | O_NOFOLLOW | O_CLOEXEC;

bool Trusted(const struct stat& info) {
  if (info.st_uid != 0) return false;
  // A link's own bits mean nothing, and the directory that holds it keeps it as it is; what others
  // may write into a device, a pipe or a socket of root's (/dev/null) changes no file.
  if (!S_ISDIR(info.st_mode) && !S_ISREG(info.st_mode)) return true;
  if (S_ISDIR(info.st_mode) && (info.st_mode & S_ISVTX) != 0) return true;
  if ((info.st_mode & S_IWOTH) != 0) return false;
  return (info.st_mode & S_IWGRP) == 0 || info.st_gid == 0;
}

TrustedStep Untrusted(std::string host_path, const struct stat& info) {
  return {-1, DosError::kAccessDenied,
          UntrustedPlace{std::move(host_path), info.st_uid, info.st_gid, info.st_mode}};
}

TrustedStep Opened(int fd) {
  return {fd, DosError::kNone, std::nullopt};
}

TrustedStep HostError(int host_errno) {
  return {-1, DosErrorFromErrno(host_errno), std::nullopt};
}

std::string Joined(const std::string& dir, std::string_view name) {
  return dir == "/" ? "/" + std::string(name) : dir + "/" + std::string(name);
}

std::string ParentOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == 0 || slash == std::string::npos ? "/" : path.substr(0, slash);
}

// Puts the components of `path` in front of those still to walk.
void PushFront(std::deque<std::string>& rest, std::string_view path) {
  std::deque<std::string> parts;
  for (std::size_t at = 0; at <= path.size();) {
    const std::size_t slash = std::min(path.find('/', at), path.size());
    if (slash > at) parts.emplace_back(path.substr(at, slash - at));
    at = slash + 1;
  }
  rest.insert(rest.begin(), parts.begin(), parts.end());
}

// One descriptor, closed when it goes.
class Fd {
 public:
  explicit Fd(int fd = -1) : fd_(fd) {}
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  Fd& operator=(Fd&& other) noexcept {
    std::swap(fd_, other.fd_);
    return *this;
  }
  int get() const { return fd_; }
  int release() { return std::exchange(fd_, -1); }

 private:
  int fd_;
};

// The walk from / down the path: `flags` for the last name, or none for a look.
class TrustedWalk {
 public:
  TrustedWalk(const std::string& host_path, std::optional<int> flags, mode_t create_mode)
      : flags_(flags), create_mode_(create_mode) {
    PushFront(rest_, host_path);
  }

  TrustedStep Run() {
    if (TrustedStep root = EnterRoot(); root.error != DosError::kNone) return root;
    while (!rest_.empty()) {
      std::string name = std::move(rest_.front());
      rest_.pop_front();
      if (name == ".") continue;
      const bool last = rest_.empty();
      TrustedStep step = name == ".." ? Climb() : last ? Finish(name) : Descend(name);
      if (step.error != DosError::kNone || step.fd >= 0) return step;
    }
    // The path ends in a directory already checked.
    if (!flags_) return {};
    const int fd = ::openat(dir_.get(), ".", *flags_ | O_CLOEXEC, create_mode_);
    return fd >= 0 ? Opened(fd) : HostError(errno);
  }

 private:
  TrustedStep EnterRoot() {
    dir_ = Fd(::open("/", kStepFlags | O_DIRECTORY));
    at_ = "/";
    return CheckDir();
  }

  // The directory just entered, as the host has it open.
  TrustedStep CheckDir() {
    struct stat info {};
    if (dir_.get() < 0 || ::fstat(dir_.get(), &info) != 0) return HostError(errno);
    if (!Trusted(info)) return Untrusted(at_, info);
    return {};
  }

  TrustedStep Climb() {
    dir_ = Fd(::openat(dir_.get(), "..", kStepFlags | O_DIRECTORY));
    at_ = ParentOf(at_);
    return CheckDir();
  }

  // A name that is a link, checked where it stands and then followed: its target's components
  // come next. The directory holding it is root's, so the link read is the link looked at.
  TrustedStep Follow(const std::string& name, const struct stat& info) {
    if (!Trusted(info)) return Untrusted(Joined(at_, name), info);
    if (++links_ > kMostLinks) return HostError(ELOOP);
    std::array<char, 4096> target{};
    const ssize_t length = ::readlinkat(dir_.get(), name.c_str(), target.data(), target.size());
    if (length < 0) return HostError(errno);
    if (static_cast<std::size_t>(length) == target.size()) return HostError(ENAMETOOLONG);
    const std::string_view to(target.data(), static_cast<std::size_t>(length));
    PushFront(rest_, to);
    if (to.starts_with('/')) return EnterRoot();
    return {};
  }

  TrustedStep Descend(const std::string& name) {
    Fd next(::openat(dir_.get(), name.c_str(), kStepFlags));
    if (next.get() < 0) return HostError(errno);
    struct stat info {};
    if (::fstat(next.get(), &info) != 0) return HostError(errno);
    if (S_ISLNK(info.st_mode)) return Follow(name, info);
    if (!S_ISDIR(info.st_mode)) return HostError(ENOTDIR);
    if (!Trusted(info)) return Untrusted(Joined(at_, name), info);
    dir_ = std::move(next);
    at_ = Joined(at_, name);
    return {};
  }

  TrustedStep Finish(const std::string& name) {
    if (!flags_) return Look(name);
    Fd opened(::openat(dir_.get(), name.c_str(), *flags_ | O_NOFOLLOW | O_CLOEXEC, create_mode_));
    if (opened.get() < 0) {
      struct stat link {};
      if (errno == ELOOP && ::fstatat(dir_.get(), name.c_str(), &link, AT_SYMLINK_NOFOLLOW) == 0 &&
          S_ISLNK(link.st_mode)) {
        return Follow(name, link);
      }
      return HostError(errno);
    }
    // What was opened, which may be a file another user made in a sticky directory just now.
    struct stat info {};
    if (::fstat(opened.get(), &info) != 0) return HostError(errno);
    if (!Trusted(info)) return Untrusted(Joined(at_, name), info);
    return Opened(opened.release());
  }

  TrustedStep Look(const std::string& name) {
    struct stat info {};
    if (::fstatat(dir_.get(), name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
      return errno == ENOENT ? TrustedStep{} : HostError(errno);
    }
    if (S_ISLNK(info.st_mode)) return Follow(name, info);
    if (!Trusted(info)) return Untrusted(Joined(at_, name), info);
    return {};
  }

  std::optional<int> flags_;
  mode_t create_mode_;
  std::deque<std::string> rest_;
  Fd dir_;
  std::string at_;
  int links_ = 0;
};

}  // namespace

bool ActsAsRoot() {
  return ::geteuid() == 0;
}

TrustedStep OpenTrusted(const std::string& host_path, int flags, mode_t create_mode) {
  return TrustedWalk(host_path, flags, create_mode).Run();
}

TrustedStep LookTrusted(const std::string& host_path) {
  return TrustedWalk(host_path, std::nullopt, 0).Run();
}

}  // namespace velbor
