#pragma once
// What a failure's report adds for a person: where on the host it happened and what to do next
// ("no velbor.cfg in /srv/bbs: ..."). Every such text is made here, so that they read alike: in
// UTF-8, the host's names as they stand and the board's in their code page's characters.
#include <string>
#include <string_view>

#include "dos/dos_error.hpp"
#include "dos/dos_file_system.hpp"
#include "dos/host_trust.hpp"
#include "dos/path_facts.hpp"
#include "runtime/io_check.hpp"

namespace velbor {

// What the failed operation was after, which decides the next step a text names.
enum class FailedOn {
  kConfigFile,    // velbor.cfg in the start directory, for velbor to read
  kConfigEdit,    // velbor.cfg, for velborcf to read and write
  kConfigCreate,  // velbor.cfg, for velborcf to make
  kUserFile,      // SFUSERS.Dat in the work path, to read and write
  kLogOpen,       // velbor.log, which exists, to append to
  kLogCreate,     // velbor.log, to be made in the work path
  kUndoFile,      // VELBOR.UND in the work path, to read and write (made when missing)
  kWorkPath,      // the directory of WorkPath, to enter
  kDataPath,      // the directory of DataPath, to enter
};

// The text for `error` on `dos_path` (a name in the current directory, or a directory path);
// empty where there is nothing to add. `extended` tells another holder's refusal (a sharing
// violation) from the host's.
std::string FailureAdvice(const DosFileSystem& dos, std::string_view dos_path, DosError error,
                          FailedOn failed_on, DosError extended = DosError::kNone);
// The same from facts gathered before.
std::string FailureAdvice(const PathFacts& facts, std::string_view dos_path, DosError error,
                          FailedOn failed_on, DosError extended = DosError::kNone);

// CheckIo that also tells, when it stops the program, what the host shows of `dos_path`.
inline void CheckIoOn(Console& console, DosError error, const WhatFailed& what_failed,
                      const DosFileSystem& dos, std::string_view dos_path, FailedOn failed_on) {
  if (error != DosError::kNone) {
    RunError(console, error, what_failed, {}, FailureAdvice(dos, dos_path, error, failed_on));
  }
}
template <typename T>
T CheckIoOn(Console& console, DosResult<T>&& result, const WhatFailed& what_failed,
            const DosFileSystem& dos, std::string_view dos_path, FailedOn failed_on) {
  CheckIoOn(console, result.ok() ? DosError::kNone : result.error(), what_failed, dos, dos_path,
            failed_on);
  return std::move(result.value());
}

// Why a directory path leads nowhere, in the host's terms and without a next step: "no WORK in
// /srv/bbs/drive-d/SF", "no link /srv/bbs/dosdevices/e:", "/srv/bbs/dosdevices/g: leads to
// /srv/gone, which is not there".
std::string PathFailureReason(const PathFacts& facts, DosError error);

// Why root leaves a board alone, in two lines: "refusing to run as root on a board someone else may
// change: /srv/bbs is owner bbs:bbs, mode drwxr-xr-x", then the ways on, as the board's user
// (runuser, its crontab) or with --user.
std::string UntrustedPlaceReport(const UntrustedPlace& place);
std::string UntrustedPlaceAdvice(std::string_view program, const UntrustedPlace& place);

// The exit status of a stop with `exit_code`: 77 (EX_NOPERM), as the look at the board ends, when
// the stop came of root's last open refusing a place someone else changed after that look (its
// advice says so); else `exit_code`. A stop by Ctrl-C or a signal stays one.
int StopExitCode(const DosFileSystem& dos, int exit_code);

// "user bbs (uid 105)": the user the host checks this process's file operations as.
std::string RunningUser();
// A text from a record or the host as one line of plain text shows it: each control byte
// (a terminal's escapes, a line end) as '?'.
std::string PrintableText(std::string_view text);

}  // namespace velbor
