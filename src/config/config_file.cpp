#include "config/config_file.hpp"

namespace velbor {

namespace {

// Writes `record` into the file just made and closes it; a file not written whole is deleted.
DosError FillNewFile(DosFileSystem& dos, std::string_view name, DosResult<DosFile>& created,
                     const ConfigRecord& record) {
  if (!created.ok()) return created.error();
  DosError error = WriteConfigRecord(created.value(), record);
  if (const DosError closed = created.value().Close(); error == DosError::kNone) error = closed;
  // A file without its whole record would open and then fail every read with 100, in both
  // programs and on every later run: better none, so the editor offers to make it again.
  if (error != DosError::kNone) (void)dos.Delete(name);
  return error;
}

}  // namespace

DosResult<DosFile> OpenConfigFile(DosFileSystem& dos, std::string_view name, Access access) {
  return dos.Open(name, OpenMode::Of(access, Sharing::kCompatibility));
}

DosError ReadConfigRecord(DosFile& file, ConfigRecord& record) {
  if (const DosError error = file.Seek(0); error != DosError::kNone) return error;
  ConfigBytes bytes{};
  auto read = file.Read(bytes);
  if (!read.ok()) return read.error();
  if (read.value() < bytes.size()) return DosError::kDiskRead;
  record = DecodeConfigRecord(bytes);
  return DosError::kNone;
}

DosError WriteConfigRecord(DosFile& file, const ConfigRecord& record) {
  if (const DosError error = file.Seek(0); error != DosError::kNone) return error;
  const ConfigBytes bytes = EncodeConfigRecord(record);
  auto written = file.Write(bytes);
  if (!written.ok()) return written.error();
  return written.value() < bytes.size() ? DosError::kDiskWrite : DosError::kNone;
}

DosError CreateConfigFile(DosFileSystem& dos, std::string_view name, const ConfigRecord& record) {
  DosResult<DosFile> created = dos.Create(name);
  return FillNewFile(dos, name, created, record);
}

DosError CreateNewConfigFile(DosFileSystem& dos, std::string_view name,
                             const ConfigRecord& record) {
  DosResult<DosFile> created = dos.CreateNew(name);
  return FillNewFile(dos, name, created, record);
}

}  // namespace velbor
