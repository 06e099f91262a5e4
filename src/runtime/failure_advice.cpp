#include "runtime/failure_advice.hpp"

#include <grp.h>
#include <pwd.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sysexits.h>
#include <unistd.h>

#include <string>

#include "codepage/board_code_page.hpp"

namespace velbor {

namespace {

std::string UserName(uid_t uid) {
  const passwd* user = ::getpwuid(uid);
  return user != nullptr ? PrintableText(user->pw_name) : std::to_string(uid);
}

std::string GroupName(gid_t gid) {
  const group* entry = ::getgrgid(gid);
  return entry != nullptr ? PrintableText(entry->gr_name) : std::to_string(gid);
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

// "the link L leads to T, which is not there"; "no link L".
std::string LinkReason(const PathFacts& facts) {
  const std::string link = PrintableText(facts.drive_link);
  if (facts.link_end == LinkEnd::kNoLink) return "no link " + link;
  const std::string leads = link + " leads to " + PrintableText(facts.drive_target);
  switch (facts.link_end) {
    case LinkEnd::kNotADirectory:
      return leads + ", which is not a directory";
    case LinkEnd::kOutOfReach:
      return leads + ", which " + RunningUser() + " may not reach";
    case LinkEnd::kMissing:
    case LinkEnd::kNoLink:
    case LinkEnd::kDirectory:
      break;
  }
  return leads + ", which is not there";
}

std::string InvalidDrive(const PathFacts& facts) {
  const std::string drive = DriveText(facts.drive);
  const std::string link = PrintableText(facts.drive_link);
  const std::string mounted = "the directory the emulator mounts as " + drive;
  if (facts.link_end == LinkEnd::kNoLink) {
    return "drive " + drive + " is not mapped: there is no link " + link + "; make it point at " +
           mounted + " (ln -s DIR " + link + ")";
  }
  return "drive " + drive + " is not mapped: " + LinkReason(facts) + "; point it at " + mounted +
         " (ln -sfn DIR " + link + ")";
}

// A file where the path wants a directory, on the way or at its end; empty when there is none.
std::string FileInTheWay(const PathFacts& facts) {
  if (!facts.not_a_directory.empty()) return facts.not_a_directory;
  if (facts.found && facts.access && !S_ISDIR(facts.access->mode)) return facts.host_path;
  return {};
}

// The setting to fix for a path that leads to no directory.
std::string FixThePath(FailedOn failed_on) {
  switch (failed_on) {
    case FailedOn::kWorkPath:
      return "fix WorkPath with velborcf (G)";
    case FailedOn::kDataPath:
      return "fix DataPath with velborcf (J)";
    default:
      return "fix the path with velborcf";
  }
}

std::string PathNotFound(const PathFacts& facts, FailedOn failed_on) {
  if (const std::string in_the_way = FileInTheWay(facts); !in_the_way.empty()) {
    return PrintableText(in_the_way) + " is not a directory; " + FixThePath(failed_on);
  }
  const std::string text = PrintableText(facts.host_path) +
                           " not found: " + PrintableText(facts.existing) +
                           " is the deepest part of it that exists; ";
  if (failed_on == FailedOn::kWorkPath || failed_on == FailedOn::kDataPath) {
    return text + FixThePath(failed_on) + ", or make the directory";
  }
  return text + "make the directory, or fix the path with velborcf";
}

std::string FileNotFound(const PathFacts& facts, std::string_view name, FailedOn failed_on) {
  std::string where =
      "no " + BoardToUtf8(PrintableText(name)) + " in " + PrintableText(facts.existing);
  switch (failed_on) {
    case FailedOn::kConfigFile:
      return where +
             ": run velbor in the board's directory (cd there, or velbor -C DIR), or make one "
             "here with velborcf";
    case FailedOn::kConfigEdit:
      return "velborcf --create makes one with the defaults";
    case FailedOn::kUserFile:
      return where + ": check WorkPath with velborcf (G) and the drive link with ls -l " +
             PrintableText(facts.start_dir) + "/dosdevices/";
    default:
      return where;
  }
}

std::string AccessDenied(const PathFacts& facts, FailedOn failed_on) {
  const bool creating =
      failed_on == FailedOn::kLogCreate || failed_on == FailedOn::kConfigCreate || !facts.found;
  const std::string place = PrintableText(creating ? facts.existing : facts.host_path);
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

// Why a write of the file fell short: the process's file-size limit, when it has one, or a full
// file system.
std::string ShortWrite(const PathFacts& facts) {
  const std::string place = PrintableText(facts.host_path);
  rlimit limit{};
  if (::getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY) {
    const std::string bytes = std::to_string(limit.rlim_cur);
    return place + " may not be written beyond the file-size limit of " + bytes +
           " bytes (ulimit -f " + std::to_string(limit.rlim_cur / 1024) +
           "), or its file system is full: raise ulimit -f, or free some space there";
  }
  return "the file system of " + place + " is full: free some space there";
}

}  // namespace

std::string FailureAdvice(const PathFacts& facts, std::string_view dos_path, DosError error,
                          FailedOn failed_on, DosError extended) {
  if (extended == DosError::kSharingViolation) {
    return "another program (a board node) holds " + BoardToUtf8(PrintableText(dos_path)) +
           " open in a sharing mode that refuses this; try again when it lets go";
  }
  if (facts.drive_unmapped()) return InvalidDrive(facts);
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
    case DosError::kFileExists:
      return failed_on == FailedOn::kConfigCreate
                 ? "--create never overwrites it; velborcf --set changes it"
                 : std::string();
    case DosError::kDiskRead:
      return failed_on == FailedOn::kConfigEdit
                 ? PrintableText(facts.host_path) +
                       " is shorter than 53 bytes: remove it and run velborcf --create"
                 : std::string();
    case DosError::kDiskWrite:
      return ShortWrite(facts);
    default:
      return {};
  }
}

namespace {

// Whom to run as: the owner of the place, else the user its group is named after (bbs:bbs), else
// a placeholder for the sysop to fill in.
std::string BoardUser(const UntrustedPlace& place) {
  if (place.owner != 0) return UserName(place.owner);
  const group* entry = ::getgrgid(place.group);
  if (place.group != 0 && entry != nullptr && ::getpwnam(entry->gr_name) != nullptr) {
    return PrintableText(entry->gr_name);
  }
  return "USER";
}

}  // namespace

std::string FailureAdvice(const DosFileSystem& dos, std::string_view dos_path, DosError error,
                          FailedOn failed_on, DosError extended) {
  // Root's open refused a step that someone else changed after the look at the board.
  if (error == DosError::kAccessDenied && dos.untrusted_place()) {
    const UntrustedPlace& place = *dos.untrusted_place();
    return UntrustedPlaceReport(place) + "; run as the board's user (--user=" + BoardUser(place) +
           ")";
  }
  return FailureAdvice(dos.FactsOf(dos_path), dos_path, error, failed_on, extended);
}

std::string PathFailureReason(const PathFacts& facts, DosError error) {
  if (facts.drive_unmapped()) return LinkReason(facts);
  if (!facts.not_a_directory.empty()) {
    return PrintableText(facts.not_a_directory) + " is not a directory";
  }
  if (!facts.unlistable.empty()) {
    return PrintableText(facts.unlistable) + " may not be read by " + RunningUser();
  }
  if (!facts.missing.empty()) {
    return "no " + PrintableText(facts.missing) + " in " + PrintableText(facts.existing);
  }
  // A work or data path that ends at a file where it wants a directory.
  if (const std::string in_the_way = FileInTheWay(facts);
      !in_the_way.empty() && error == DosError::kPathNotFound) {
    return PrintableText(in_the_way) + " is not a directory";
  }
  return std::string(DosErrorText(error)) + " at " + PrintableText(facts.host_path);
}

std::string UntrustedPlaceReport(const UntrustedPlace& place) {
  return "refusing to run as root on a board someone else may change: " +
         PrintableText(place.host_path) + " is " +
         OwnerText(HostAccess{place.owner, place.group, place.mode, false});
}

std::string UntrustedPlaceAdvice(std::string_view program, const UntrustedPlace& place) {
  const std::string user = BoardUser(place);
  const std::string name(program);
  return "run it as the board's user (runuser -u " + user + " -- " + name +
         " ..., or its crontab: crontab -u " + user + " -e), or with " + name + " --user=" + user;
}

int StopExitCode(const DosFileSystem& dos, int exit_code) {
  constexpr int kStopped = 255;  // Ctrl-C, SIGINT, SIGTERM, SIGHUP
  return dos.untrusted_place() && exit_code != kStopped ? EX_NOPERM : exit_code;
}

std::string RunningUser() {
  const uid_t uid = ::geteuid();
  return "user " + UserName(uid) + " (uid " + std::to_string(uid) + ")";
}

std::string PrintableText(std::string_view text) {
  std::string shown(text);
  for (char& c : shown) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F) c = '?';
  }
  return shown;
}

}  // namespace velbor
