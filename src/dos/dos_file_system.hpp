#pragma once
// DOS names and directories over the host file system: case-blind lookup component by component
// (each name reaches the first entry in byte order that matches it, whatever its spelling), drive
// letters through the start directory's dosdevices/ links, a current directory per drive, paths
// without a drive letter on the host, and the sharing rules of DOS opens (the share marker that
// emulated boards set).
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "dos/dos_error.hpp"
#include "dos/dos_file.hpp"
#include "dos/drive_letter.hpp"
#include "dos/host_trust.hpp"
#include "dos/open_mode.hpp"
#include "dos/path_facts.hpp"

namespace velbor {

class DirectoryCache;
struct DosPath;

// Whether lookups may answer from a directory's listing read before, for as long as the directory
// is provably unchanged (On, and only on local file systems; see DirectoryCache), or list the
// directory for every lookup (Off). Both give the same answers.
enum class ListingCache : bool { kOff, kOn };

// The host file a probe reached, for an open that follows it at once.
class ProbedFile {
 private:
  friend class DosFileSystem;
  std::string host_path_;
};

class DosFileSystem {
 public:
  // start_dir is the host directory the program starts in: the current directory of the host
  // "drive" and the place whose dosdevices/ links map the drive letters (read here, once).
  explicit DosFileSystem(const std::string& start_dir,
                         ListingCache listing_cache = ListingCache::kOn);
  ~DosFileSystem();
  DosFileSystem(DosFileSystem&&) noexcept;
  DosFileSystem& operator=(DosFileSystem&&) noexcept;

  // Opens and creates never wait: a named pipe or a device where a file should be is opened at
  // once, for the caller to look at (DosFile::Stat).
  // Opens an existing file (never creates). Refused with AccessDenied when another holder's share
  // marker forbids this access, with SharingViolation as the extended error; a
  // non-compatibility, non-deny-none sharing sets our own marker. `placement` AtEnd opens it in
  // host append mode: every write lands at the end of the file.
  DosResult<DosFile> Open(std::string_view dos_name, OpenMode mode,
                          WritePlacement placement = WritePlacement::kAtPosition);
  // Creates the file, or truncates it when it exists (then under its existing spelling), for
  // reading and writing in compatibility mode. A file another holder's marker keeps from us is
  // refused with AccessDenied before anything is cut.
  DosResult<DosFile> Create(std::string_view dos_name);
  // DOS function 5Bh: creates the file only when no file of that name (in any letter case)
  // exists, else FileExists; never empties one that another program made in the meantime.
  DosResult<DosFile> CreateNew(std::string_view dos_name,
                               WritePlacement placement = WritePlacement::kAtPosition);
  // What CreateNew would answer, with nothing made: FileExists for a name taken, else whether the
  // host lets this process make a file in the directory (faccessat, as the process is).
  DosError MayCreateNew(std::string_view dos_name) const;
  // Whether the host opens the existing file for reading: one open and its close, without the
  // checks of Open (a caller that opens the file next meets them there): a directory, which Open
  // refuses, is let through. `found`, when given, keeps the file the probe reached.
  DosError Probe(std::string_view dos_name, ProbedFile* found = nullptr);
  // Open, of the file a probe has just reached: the probe and this open are one step, and the
  // name is not looked up again for it. A file removed or renamed since the probe is not found.
  DosResult<DosFile> Open(const ProbedFile& found, OpenMode mode,
                          WritePlacement placement = WritePlacement::kAtPosition);
  // What the host holds under the name, following symbolic links.
  DosResult<FileKind> KindOf(std::string_view dos_name) const;
  // DOS function 41h: deletes the existing file of that name (matched case-blind); a directory is
  // AccessDenied.
  DosError Delete(std::string_view dos_name);

  // DOS ChDir: "X:" alone selects drive X; "X:\a" or "X:a" selects X and changes its directory.
  // Without a drive letter, "\a" (or "/a") is the host's /a and makes the host current again,
  // while "a" changes the current drive's directory. "" changes nothing.
  DosError ChangeDir(std::string_view dos_path);

  // Host path of an existing file or directory, every component matched case-blind.
  DosResult<std::string> ResolveExisting(std::string_view dos_path) const;
  // Host path for a file that may not exist yet: the directory must exist; the last component
  // is the entry it matches case-blind when there is one, else the spelling given.
  DosResult<std::string> ResolveForCreate(std::string_view dos_path) const;

  // Where the path leads on the host, as far as it gets, for a report of what failed on it. Looks
  // only; changes nothing.
  PathFacts FactsOf(std::string_view dos_path) const;

  // The current drive letter ('\0' for the host file system) and its current directory as a
  // host path.
  char current_drive() const { return current_drive_ ? current_drive_->letter() : '\0'; }
  std::string CurrentHostDir() const;

  // The process-wide open mode of record-file opens, set from a sharing kind 0..4 as BCShare's
  // SetShareMode does on DOS 3 or later (every host has DOS 3 sharing); any other kind leaves it
  // unchanged.
  void SetShareMode(std::uint8_t kind);
  OpenMode record_open_mode() const { return record_open_mode_; }

  // As root every open and create walks its host path with the checks of OpenTrusted: the step
  // the last one refused as someone else's, if it did.
  const std::optional<UntrustedPlace>& untrusted_place() const { return untrusted_; }

  // How many directory listings the lookups have read so far.
  std::uint64_t directory_listings() const;

 private:
  struct Drive {
    std::string host_root;         // resolved target of dosdevices/x:, empty when unmapped
    std::vector<std::string> cwd;  // current directory below the root, as spelled on the host
    std::string cwd_host_path;     // the root and cwd joined: where a name alone is looked up

    void SetCwd(std::vector<std::string> components);
  };
  // A path as a drive (none for the host) and its components below that drive's root.
  struct Target {
    std::optional<DriveLetter> drive;
    std::vector<std::string> components;
    std::size_t known = 0;  // leading components taken from the drive's current directory
  };

  DosResult<Target> Locate(const DosPath& path) const;
  // The host directory that holds the path's last component, matched case-blind, and that
  // component as given; an empty name for a drive's root.
  struct Parent {
    std::string dir;
    std::string name;
  };
  DosResult<Parent> LocateParent(std::string_view dos_path) const;
  // The parent of a name that no file has yet, in any letter case: FileExists when one has.
  DosResult<Parent> LocateNewName(std::string_view dos_name) const;
  // The host file opened in the DOS open mode, with the sharing checks.
  DosResult<DosFile> OpenHostFile(const std::string& host_path, OpenMode mode,
                                  WritePlacement placement);
  // ::open, or as root OpenTrusted from the nearest directory of trusted_dirs_, which keeps a
  // refused step in untrusted_.
  DosResult<int> HostOpen(const std::string& host_path, int flags, mode_t create_mode = 0);
  const Drive& DriveOf(std::optional<DriveLetter> drive) const;
  Drive& DriveOf(std::optional<DriveLetter> drive);

  std::unique_ptr<DirectoryCache> directories_;  // asked by const lookups, kept up to date by them
  std::string start_dir_;                        // absolute
  Drive host_;  // the host file system: root "/", current directory the start directory
  DriveTable<Drive> drives_;
  std::optional<DriveLetter> current_drive_;  // none: the host
  OpenMode record_open_mode_{};
  // Taken once: a program changes its user (--user) before it makes its file systems, never after.
  bool as_root_ = ActsAsRoot();
  std::optional<UntrustedPlace> untrusted_;
  TrustedDirs trusted_dirs_;  // as root, the directories the walks checked, held for the next
};

}  // namespace velbor
