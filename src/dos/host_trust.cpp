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
// As many directories as TrustedDirs holds: a board's few, with room to spare.
constexpr std::size_t kMostKept = 64;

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
  Fd(Fd&& other) noexcept : fd_(other.release()) {}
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
  TrustedWalk(const std::string& host_path, std::optional<int> flags, mode_t create_mode,
              TrustedDirs* known)
      : flags_(flags), create_mode_(create_mode), known_(known) {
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
    const int fd = ::openat(dir_, ".", *flags_ | O_CLOEXEC, create_mode_);
    return fd >= 0 ? Opened(fd) : HostError(errno);
  }

 private:
  // The walk from /, or from the nearest directory held that the rest of the way goes through,
  // with a name at least still to walk: the last name is always opened and looked at anew.
  TrustedStep EnterRoot() {
    if (EnterKnown()) return {};
    Enter(Fd(::open("/", kStepFlags | O_DIRECTORY)), "/");
    return CheckDir();
  }

  bool EnterKnown() {
    if (known_ == nullptr) return false;
    std::string path = "/";
    int fd = known_->Find(path);
    std::size_t taken = 0;
    for (std::size_t k = 0; k + 1 < rest_.size(); ++k) {
      const std::string& name = rest_[k];
      if (name == "." || name == "..") break;
      const int below = known_->Find(path = Joined(path, name));
      if (below < 0) break;
      fd = below;
      taken = k + 1;
    }
    if (fd < 0) return false;
    at_ = "/";
    for (std::size_t k = 0; k < taken; ++k) at_ = Joined(at_, rest_[k]);
    rest_.erase(rest_.begin(), rest_.begin() + static_cast<std::ptrdiff_t>(taken));
    owned_ = Fd();
    dir_ = fd;
    return true;
  }

  // The directory opened at `path`, held by the walk until it is checked (CheckDir, Descend).
  void Enter(Fd opened, std::string path) {
    owned_ = std::move(opened);
    dir_ = owned_.get();
    at_ = std::move(path);
  }

  // The directory entered has been checked: kept for later walks when they may.
  void Trust() {
    if (known_ != nullptr && owned_.get() >= 0 && known_->Keep(at_, owned_.get())) {
      dir_ = owned_.release();
    }
  }

  // The directory just entered, as the host has it open.
  TrustedStep CheckDir() {
    struct stat info {};
    if (dir_ < 0 || ::fstat(dir_, &info) != 0) return HostError(errno);
    if (!Trusted(info)) return Untrusted(at_, info);
    Trust();
    return {};
  }

  TrustedStep Climb() {
    Enter(Fd(::openat(dir_, "..", kStepFlags | O_DIRECTORY)), ParentOf(at_));
    return CheckDir();
  }

  // A name that is a link, checked where it stands and then followed: its target's components
  // come next. The directory holding it is root's, so the link read is the link looked at.
  TrustedStep Follow(const std::string& name, const struct stat& info) {
    if (!Trusted(info)) return Untrusted(Joined(at_, name), info);
    if (++links_ > kMostLinks) return HostError(ELOOP);
    std::array<char, 4096> target{};
    const ssize_t length = ::readlinkat(dir_, name.c_str(), target.data(), target.size());
    if (length < 0) return HostError(errno);
    if (static_cast<std::size_t>(length) == target.size()) return HostError(ENAMETOOLONG);
    const std::string_view to(target.data(), static_cast<std::size_t>(length));
    PushFront(rest_, to);
    if (to.starts_with('/')) return EnterRoot();
    return {};
  }

  TrustedStep Descend(const std::string& name) {
    Fd next(::openat(dir_, name.c_str(), kStepFlags));
    if (next.get() < 0) return HostError(errno);
    struct stat info {};
    if (::fstat(next.get(), &info) != 0) return HostError(errno);
    if (S_ISLNK(info.st_mode)) return Follow(name, info);
    if (!S_ISDIR(info.st_mode)) return HostError(ENOTDIR);
    if (!Trusted(info)) return Untrusted(Joined(at_, name), info);
    Enter(std::move(next), Joined(at_, name));
    Trust();
    return {};
  }

  TrustedStep Finish(const std::string& name) {
    if (!flags_) return Look(name);
    Fd opened(::openat(dir_, name.c_str(), *flags_ | O_NOFOLLOW | O_CLOEXEC, create_mode_));
    if (opened.get() < 0) {
      struct stat link {};
      if (errno == ELOOP && ::fstatat(dir_, name.c_str(), &link, AT_SYMLINK_NOFOLLOW) == 0 &&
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
    if (::fstatat(dir_, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
      return errno == ENOENT ? TrustedStep{} : HostError(errno);
    }
    if (S_ISLNK(info.st_mode)) return Follow(name, info);
    if (!Trusted(info)) return Untrusted(Joined(at_, name), info);
    return {};
  }

  std::optional<int> flags_;
  mode_t create_mode_;
  TrustedDirs* known_;
  std::deque<std::string> rest_;
  Fd owned_;      // the directory walked in, when known_ does not hold it
  int dir_ = -1;  // the directory walked in: owned_'s or one known_ holds
  std::string at_;
  int links_ = 0;
};

}  // namespace

TrustedDirs::~TrustedDirs() {
  CloseAll();
}

TrustedDirs::TrustedDirs(TrustedDirs&& other) noexcept {
  fds_.swap(other.fds_);
}

TrustedDirs& TrustedDirs::operator=(TrustedDirs&& other) noexcept {
  if (this != &other) {
    CloseAll();
    fds_.swap(other.fds_);
  }
  return *this;
}

void TrustedDirs::CloseAll() {
  for (const auto& [path, fd] : fds_) ::close(fd);
  fds_.clear();
}

int TrustedDirs::Find(const std::string& host_path) const {
  const auto found = fds_.find(host_path);
  return found == fds_.end() ? -1 : found->second;
}

bool TrustedDirs::Keep(const std::string& host_path, int fd) {
  if (fds_.size() >= kMostKept) return false;
  return fds_.emplace(host_path, fd).second;
}

bool ActsAsRoot() {
  return ::geteuid() == 0;
}

TrustedStep OpenTrusted(const std::string& host_path, int flags, mode_t create_mode,
                        TrustedDirs* known) {
  return TrustedWalk(host_path, flags, create_mode, known).Run();
}

TrustedStep LookTrusted(const std::string& host_path) {
  return TrustedWalk(host_path, std::nullopt, 0, nullptr).Run();
}

}  // namespace velbor
