#pragma once
// velbor.cfg on disk: record 0 of a file of 53-byte records, opened in compatibility mode by both
// programs, for reading and writing (velbor's dry run only reads).
#include <string_view>

#include "config/config_record.hpp"
#include "dos/dos_file_system.hpp"

namespace velbor {

// The name every open of the file spells, but one.
inline constexpr std::string_view kConfigFileName = "velbor.cfg";
// The editor's test whether the file exists, before it offers to create it, spells the name as
// "Velbor.cfg", as it always has. Names match without regard to case, so this test and every other
// open reach the same file, whatever case its name has on disk.
inline constexpr std::string_view kConfigExistenceTestName = "Velbor.cfg";

// In compatibility mode, for reading and writing unless `access` says otherwise (a dry run reads).
DosResult<DosFile> OpenConfigFile(DosFileSystem& dos, std::string_view name,
                                  Access access = Access::kReadWrite);
// Creates the file (or truncates it), writes `record` at record 0 and closes it. The first step
// that fails answers with its error: the create (AccessDenied for a read-only file), the write,
// the close; a file made but not written whole is deleted again.
DosError CreateConfigFile(DosFileSystem& dos, std::string_view name, const ConfigRecord& record);
// The same, but never over a file of that name in any letter case (DOS function 5Bh): that one is
// left as it is, and the answer is FileExists (80).
DosError CreateNewConfigFile(DosFileSystem& dos, std::string_view name, const ConfigRecord& record);
// Record 0; a file shorter than one record answers DiskRead (100).
DosError ReadConfigRecord(DosFile& file, ConfigRecord& record);
// Record 0 only: bytes behind it stay as they are. A short write answers DiskWrite (101).
DosError WriteConfigRecord(DosFile& file, const ConfigRecord& record);

}  // namespace velbor
