#include "runtime/failure_advice.hpp"

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

namespace velbor {

namespace {

std::string UserName(uid_t uid) {
  const passwd* user = ::getpwuid(uid);
  return user != nullptr ? user->pw_name : std::to_string(uid);
}

std::string GroupName(gid_t gid) {
  const group* entry = ::getgrgid(gid);
  return entry != nullptr ? entry->gr_name : std::to_string(gid);
}

// "user bbs (uid 105)": the user the run is.
std::string RunningUser() {
  const uid_t uid = ::geteuid();
  return "user " + UserName(uid) + " (uid " + std::to_string(uid) + ")";
}

// "drwxr-x---", as ls shows it.
std::string ModeText(mode_t mode) {
  std::string text = S_ISDIR(mode) ? "d" : S_ISLNK(mode) ? "l" : S_ISREG(mode) ? "-" : "?";
  constexpr char kLetters[] = "rwxrwxrwx";
  for (int bit = 0; bit < 9; ++bit) {
    text += (mode & (0400u >> bit)) != 0 ? kLetters[bit] : '-';
  }
  return text;
}

// "owner root:root, mode -rw-r--r--".
std::string OwnerText(const HostAccess& access) {
  return "owner " + UserName(access.owner) + ":" + GroupName(access.group) + ", mode " +
         ModeText(access.mode);
}

std::string DriveText(char drive) {
  return std::string(1, drive) + ":";
}

std::string InvalidDrive(const PathFacts& facts) {
  const std::string drive = DriveText(facts.drive);
  const std::string make = "the directory the emulator mounts as " + drive;
  if (facts.drive_target.empty()) {
    return "drive " + drive + " is not mapped: there is no link " + facts.drive_link +
           "; make it point at " + make + " (ln -s DIR " + facts.drive_link + ")";
  }
  return "drive " + drive + " is not mapped: the link " + facts.drive_link + " points at " +
         facts.drive_target + ", which is not a directory; point it at " + make + " (ln -sfn DIR " +
         facts.drive_link + ")";
}

std::string PathNotFound(const PathFacts& facts, FailedOn failed_on) {
  std::string text = facts.host_path + " not found: " + facts.existing +
                     " is the deepest part of it that exists; ";
  switch (failed_on) {
    case FailedOn::kWorkPath:
      return text + "fix WorkPath with velborcf (G), or make the directory";
    case FailedOn::kDataPath:
      return text + "fix DataPath with velborcf (J), or make the directory";
    default:
      return text + "make the directory, or fix the path with velborcf";
  }
}

std::string FileNotFound(const PathFacts& facts, std::string_view name, FailedOn failed_on) {
  std::string where = "no " + std::string(name) + " in " + facts.existing;
  switch (failed_on) {
    case FailedOn::kConfigFile:
      return where +
             ": run velbor in the board's directory (cd there, or velbor -C DIR), or make one "
             "here with velborcf";
    case FailedOn::kUserFile:
      return where + ": check WorkPath with velborcf (G) and the drive link with ls -l " +
             facts.start_dir + "/dosdevices/";
    default:
      return where;
  }
}

std::string AccessDenied(const PathFacts& facts, FailedOn failed_on) {
  const bool creating = failed_on == FailedOn::kLogCreate || !facts.found;
  const std::string& place = creating ? facts.existing : facts.host_path;
  if (!facts.access) return place + ": access denied";
  const HostAccess& access = *facts.access;
  if (!creating && S_ISDIR(access.mode)) {
    return place + " is a directory, not a file: move it away";
  }
  if (access.read_only_fs) {
    return place + " is on a read-only file system: mount it read-write, or run where the " +
           (creating ? "directory" : "file") + " can be written";
  }
  const std::string wants = creating                             ? "create files in "
                            : failed_on == FailedOn::kConfigFile ? "read "
                            : failed_on == FailedOn::kDataPath || failed_on == FailedOn::kWorkPath
                                ? "enter "
                                : "read and write ";
  return RunningUser() + " may not " + wants + place + " (" + OwnerText(access) +
         "): let that user in (chown, chmod) or run as the " + (creating ? "directory" : "file") +
         "'s owner";
}

}  // namespace

std::string FailureAdvice(const PathFacts& facts, std::string_view dos_path, DosError error,
                          FailedOn failed_on) {
  if (facts.drive != '\0' && !facts.drive_mapped) return InvalidDrive(facts);
  switch (error) {
    case DosError::kInvalidDrive:
      return InvalidDrive(facts);
    case DosError::kPathNotFound:
      return PathNotFound(facts, failed_on);
    case DosError::kFileNotFound:
      if (failed_on == FailedOn::kWorkPath || failed_on == FailedOn::kDataPath) {
        return PathNotFound(facts, failed_on);
      }
      return FileNotFound(facts, dos_path, failed_on);
    case DosError::kAccessDenied:
      return AccessDenied(facts, failed_on);
    default:
      return {};
  }
}

std::string FailureAdvice(const DosFileSystem& dos, std::string_view dos_path, DosError error,
                          FailedOn failed_on) {
  return FailureAdvice(dos.FactsOf(dos_path), dos_path, error, failed_on);
}

}  // namespace velbor
