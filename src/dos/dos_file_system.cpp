#include "dos/dos_file_system.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <system_error>
#include <utility>

#include "codepage/board_code_page.hpp"
#include "dos/host_trust.hpp"
#include "dos/private/case_blind_lookup.hpp"
#include "dos/private/directory_cache.hpp"
#include "dos/private/dos_path.hpp"
#include "dos/private/drive_links.hpp"
#include "dos/private/file_kind.hpp"
#include "dos/private/share_marker.hpp"

namespace velbor {
namespace {

constexpr mode_t kCreateMode = 0666;  // the umask takes off what the user does not grant
// What CreateNew makes (velbor.log, velborcf's new velbor.cfg): the owner's to write, everyone's to
// read, less the umask.
constexpr mode_t kNewFileMode = 0644;
// A DOS open answers at once: a named pipe or a device in a file's place never holds it up.
constexpr int kHostOpenFlags = O_CLOEXEC | O_NONBLOCK;

// Host open flags of a DOS access code; -1 for the codes DOS rejects (3 to 7).
int AccessFlags(Access access) {
  switch (access) {
    case Access::kRead:
      return O_RDONLY;
    case Access::kWrite:
      return O_WRONLY;
    case Access::kReadWrite:
      return O_RDWR;
  }
  return -1;
}

// Whether DOS takes the open mode at all: an access code 0 to 2 and a sharing it knows.
bool DosAccepts(OpenMode mode) {
  return AccessFlags(mode.access()) >= 0 && mode.sharing() <= Sharing::kDenyNone;
}

int AppendFlag(WritePlacement placement) {
  return placement == WritePlacement::kAtEnd ? O_APPEND : 0;
}

std::string AbsoluteStartDir(const std::string& start_dir) {
  std::error_code error;
  const std::filesystem::path absolute = std::filesystem::weakly_canonical(start_dir, error);
  return error ? std::filesystem::absolute(start_dir).string() : absolute.string();
}

// The DOS sharing checks on a freshly opened descriptor: a directory is no file, then the other
// holders' markers, then our own. A holder's marker answers SharingViolation.
DosError AdmitOpen(int fd, OpenMode mode) {
  // The host refuses to open a directory for writing (EISDIR, so AccessDenied); only a read-only
  // open needs the look.
  if (mode.access() == Access::kRead) {
    struct stat info {};
    if (::fstat(fd, &info) != 0) return DosErrorFromErrno(errno);
    if (S_ISDIR(info.st_mode)) return DosError::kAccessDenied;
  }
  if (const DosError error = CheckShareMarker(fd, mode.access()); error != DosError::kNone) {
    return error;
  }
  return SetShareMarker(fd, mode);
}

// A name alone, without a drive, a separator or a NUL, and neither "." nor "..": a name in the
// current directory of the current drive.
bool IsNameAlone(std::string_view name) {
  return !name.empty() && name != "." && name != ".." &&
         name.find_first_of(std::string_view("\\/:\0", 4)) == std::string_view::npos;
}

// An open refused: a sharing refusal answers 5, as DOS does, and keeps its cause as the extended
// error, so that a caller can tell another holder from the host's refusal.
DosResult<DosFile> Refused(DosError error) {
  if (error == DosError::kSharingViolation) return {DosError::kAccessDenied, error};
  return error;
}

}  // namespace

DosFileSystem::DosFileSystem(const std::string& start_dir, ListingCache listing_cache)
    : directories_(std::make_unique<DirectoryCache>(listing_cache == ListingCache::kOn)) {
  const std::string absolute = AbsoluteStartDir(start_dir);
  start_dir_ = absolute;
  host_.host_root.push_back('/');  // not = "/": that trips a false -Wrestrict in GCC 12 at -O2
  host_.SetCwd(SplitHostPath(absolute));
  const DriveTable<std::string> roots = ReadDriveLinks(absolute);
  for (const DriveLetter drive : DriveLetter::All()) {
    drives_[drive].host_root = roots[drive];
    drives_[drive].SetCwd({});
  }
}

void DosFileSystem::Drive::SetCwd(std::vector<std::string> components) {
  cwd = std::move(components);
  cwd_host_path = HostPath(host_root, cwd);
}

DosFileSystem::~DosFileSystem() = default;
DosFileSystem::DosFileSystem(DosFileSystem&&) noexcept = default;
DosFileSystem& DosFileSystem::operator=(DosFileSystem&&) noexcept = default;

std::uint64_t DosFileSystem::directory_listings() const {
  return directories_->listings();
}

const DosFileSystem::Drive& DosFileSystem::DriveOf(std::optional<DriveLetter> drive) const {
  return drive ? drives_[*drive] : host_;
}

DosFileSystem::Drive& DosFileSystem::DriveOf(std::optional<DriveLetter> drive) {
  return drive ? drives_[*drive] : host_;
}

DosResult<DosFileSystem::Target> DosFileSystem::Locate(const DosPath& path) const {
  // Without a drive letter a rooted path is rooted on the host, whichever drive is current
  // ("/srv/bbs/data" after "d:\sf\work"); only a relative one follows the current drive.
  std::optional<DriveLetter> letter = path.drive;
  if (!letter && !path.rooted) letter = current_drive_;
  const Drive& drive = DriveOf(letter);
  if (drive.host_root.empty()) return DosError::kInvalidDrive;
  Target target{letter, {}, 0};
  target.components = JoinComponents(path.rooted ? std::vector<std::string>{} : drive.cwd,
                                     path.components, &target.known);
  return target;
}

DosResult<DosFileSystem::Parent> DosFileSystem::LocateParent(std::string_view dos_path) const {
  DosResult<Target> target = Locate(ParseDosPath(dos_path));
  if (!target.ok()) return target.error();
  std::vector<std::string>& components = target.value().components;
  const std::string& root = DriveOf(target.value().drive).host_root;
  if (components.empty()) return Parent{root, {}};
  std::string name = std::move(components.back());
  components.pop_back();
  const std::size_t known = std::min(target.value().known, components.size());
  DosResult<std::vector<std::string>> dirs =
      directories_->MatchDirectories(root, components, known);
  if (!dirs.ok()) return dirs.error();
  return Parent{HostPath(root, dirs.value()), std::move(name)};
}

DosResult<std::string> DosFileSystem::ResolveExisting(std::string_view dos_path) const {
  if (IsNameAlone(dos_path)) {
    // The most asked for: a file of the current directory, looked up without taking the path
    // apart.
    const Drive& drive = DriveOf(current_drive_);
    if (drive.host_root.empty()) return DosError::kInvalidDrive;
    DosResult<HostEntry> entry = directories_->Find(drive.cwd_host_path, dos_path);
    if (!entry.ok()) return entry.error();
    return HostPath(drive.cwd_host_path, entry.value().name);
  }
  DosResult<Parent> parent = LocateParent(dos_path);
  if (!parent.ok()) return parent.error();
  const auto& [dir, name] = parent.value();
  if (name.empty()) return dir;  // a drive's root
  DosResult<HostEntry> entry = directories_->Find(dir, name);
  if (!entry.ok()) return entry.error();
  return HostPath(dir, entry.value().name);
}

DosResult<std::string> DosFileSystem::ResolveForCreate(std::string_view dos_path) const {
  DosResult<Parent> parent = LocateParent(dos_path);
  if (!parent.ok()) return parent.error();
  const auto& [dir, name] = parent.value();
  if (name.empty()) return DosError::kPathNotFound;  // a directory, no file name
  DosResult<HostEntry> entry = directories_->Find(dir, name);
  if (entry.ok()) return HostPath(dir, entry.value().name);
  if (entry.error() != DosError::kFileNotFound) return entry.error();
  // A new name is spelled on the host as the emulators spell it: its characters in UTF-8.
  return HostPath(dir, BoardToUtf8(name));
}

DosResult<DosFile> DosFileSystem::Open(std::string_view dos_name, OpenMode mode,
                                       WritePlacement placement) {
  if (!DosAccepts(mode)) return DosError::kAccessDenied;
  DosResult<std::string> path = ResolveExisting(dos_name);
  if (!path.ok()) return path.error();
  return OpenHostFile(path.value(), mode, placement);
}

DosResult<DosFile> DosFileSystem::Open(const ProbedFile& found, OpenMode mode,
                                       WritePlacement placement) {
  if (!DosAccepts(mode)) return DosError::kAccessDenied;
  if (found.host_path_.empty()) return DosError::kFileNotFound;  // no probe reached a file
  return OpenHostFile(found.host_path_, mode, placement);
}

DosResult<DosFile> DosFileSystem::OpenHostFile(const std::string& host_path, OpenMode mode,
                                               WritePlacement placement) {
  const DosResult<int> opened =
      HostOpen(host_path, AccessFlags(mode.access()) | AppendFlag(placement) | kHostOpenFlags);
  if (!opened.ok()) return opened.error();
  const int fd = opened.value();
  DosFile file(fd, mode, placement);  // closes the descriptor on every refusal below
  if (const DosError error = AdmitOpen(fd, mode); error != DosError::kNone) return Refused(error);
  return file;
}

DosResult<int> DosFileSystem::HostOpen(const std::string& host_path, int flags,
                                       mode_t create_mode) {
  if (!as_root_) {
    const int fd = ::open(host_path.c_str(), flags, create_mode);
    if (fd < 0) return DosErrorFromErrno(errno);
    return fd;
  }
  TrustedStep step = OpenTrusted(host_path, flags, create_mode, &trusted_dirs_);
  // Of this open alone: an earlier refusal is not the cause of a later failure.
  untrusted_ = std::move(step.untrusted);
  if (step.error != DosError::kNone) return step.error;
  return step.fd;
}

DosResult<DosFile> DosFileSystem::Create(std::string_view dos_name) {
  DosResult<std::string> path = ResolveForCreate(dos_name);
  if (!path.ok()) return path.error();
  // Truncated only once the sharing checks let us in, so a file another holder keeps to itself
  // is refused whole rather than emptied first.
  const DosResult<int> opened =
      HostOpen(path.value(), O_CREAT | O_RDWR | kHostOpenFlags, kCreateMode);
  if (!opened.ok()) return opened.error();
  const int fd = opened.value();
  const OpenMode mode{};  // read and write, compatibility
  DosFile file(fd, mode);
  if (const DosError error = AdmitOpen(fd, mode); error != DosError::kNone) return Refused(error);
  if (const DosError error = file.Truncate(0); error != DosError::kNone) return error;
  return file;
}

DosResult<DosFileSystem::Parent> DosFileSystem::LocateNewName(std::string_view dos_name) const {
  DosResult<Parent> parent = LocateParent(dos_name);
  if (!parent.ok()) return parent.error();
  const Parent& found = parent.value();
  if (found.name.empty()) return DosError::kPathNotFound;
  DosResult<HostEntry> entry = directories_->Find(found.dir, found.name);
  if (entry.ok()) return DosError::kFileExists;
  if (entry.error() != DosError::kFileNotFound) return entry.error();
  return parent;
}

DosResult<DosFile> DosFileSystem::CreateNew(std::string_view dos_name, WritePlacement placement) {
  DosResult<Parent> parent = LocateNewName(dos_name);
  if (!parent.ok()) return parent.error();
  const auto& [dir, name] = parent.value();
  // O_EXCL: a file of this spelling made since the lookup is not taken over, nor a link planted
  // there followed (O_NOFOLLOW says so where O_EXCL alone leaves it implied).
  const DosResult<int> opened =
      HostOpen(HostPath(dir, BoardToUtf8(name)),
               O_CREAT | O_EXCL | O_NOFOLLOW | O_RDWR | AppendFlag(placement) | kHostOpenFlags,
               kNewFileMode);
  if (!opened.ok()) return opened.error();
  const int fd = opened.value();
  const OpenMode mode{};  // read and write, compatibility
  DosFile file(fd, mode, placement);
  if (const DosError error = AdmitOpen(fd, mode); error != DosError::kNone) return Refused(error);
  return file;
}

DosError DosFileSystem::MayCreateNew(std::string_view dos_name) const {
  DosResult<Parent> parent = LocateNewName(dos_name);
  if (!parent.ok()) return parent.error();
  // The rights the open of CreateNew needs of the directory, asked as this process has them.
  if (::faccessat(AT_FDCWD, parent.value().dir.c_str(), W_OK | X_OK, AT_EACCESS) != 0) {
    return DosErrorFromErrno(errno);
  }
  return DosError::kNone;
}

DosError DosFileSystem::Probe(std::string_view dos_name, ProbedFile* found) {
  DosResult<std::string> path = ResolveExisting(dos_name);
  if (!path.ok()) return path.error();
  const DosResult<int> opened = HostOpen(path.value(), O_RDONLY | kHostOpenFlags);
  if (!opened.ok()) return opened.error();
  const DosError closed =
      DosFile(opened.value(), OpenMode::Of(Access::kRead, Sharing::kCompatibility)).Close();
  if (found != nullptr && closed == DosError::kNone) found->host_path_ = std::move(path.value());
  return closed;
}

DosResult<FileKind> DosFileSystem::KindOf(std::string_view dos_name) const {
  DosResult<std::string> path = ResolveExisting(dos_name);
  if (!path.ok()) return path.error();
  struct stat info {};
  if (::stat(path.value().c_str(), &info) != 0) return DosErrorFromErrno(errno);
  return FileKindOf(info.st_mode);
}

DosError DosFileSystem::Delete(std::string_view dos_name) {
  DosResult<std::string> path = ResolveExisting(dos_name);
  if (!path.ok()) return path.error();
  struct stat info {};
  if (::lstat(path.value().c_str(), &info) != 0) return DosErrorFromErrno(errno);
  if (S_ISDIR(info.st_mode)) return DosError::kAccessDenied;
  if (::unlink(path.value().c_str()) != 0) return DosErrorFromErrno(errno);
  return DosError::kNone;
}

DosError DosFileSystem::ChangeDir(std::string_view dos_path) {
  if (dos_path.empty()) return DosError::kNone;
  const DosPath path = ParseDosPath(dos_path);
  DosResult<Target> target = Locate(path);
  if (!target.ok()) return target.error();
  Drive& drive = DriveOf(target.value().drive);
  const bool drive_only = path.drive && !path.rooted && path.components.empty();
  if (!drive_only) {
    DosResult<std::vector<std::string>> dirs = directories_->MatchDirectories(
        drive.host_root, target.value().components, target.value().known);
    if (!dirs.ok()) return dirs.error();
    drive.SetCwd(std::move(dirs.value()));
  }
  current_drive_ = target.value().drive;
  return DosError::kNone;
}

std::string DosFileSystem::CurrentHostDir() const {
  return DriveOf(current_drive_).cwd_host_path;
}

void DosFileSystem::SetShareMode(std::uint8_t kind) {
  // The DOS 3 column of the sharing kinds: every platform we run on is DOS 3 or later.
  constexpr std::uint8_t kOpenModes[] = {0x20, 0x11, 0x02, 0x40, 0x41};
  if (kind < std::size(kOpenModes)) record_open_mode_ = OpenMode{kOpenModes[kind]};
}

}  // namespace velbor
