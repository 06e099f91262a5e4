// The configuration record reader over any bytes: DecodeConfigRecord on the first 53, and
// ReadConfigRecord on a velbor.cfg holding all of them. The reader stays inside each field, a
// decoded record encodes back to the same values, and a file shorter than a record reads as 100.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

#include "config/config_file.hpp"
#include "config/config_record.hpp"
#include "dos/dos_file_system.hpp"
#include "fuzz/fuzz_support.hpp"

namespace {

using velbor::fuzz::Check;

std::int16_t Int16At(const velbor::ConfigBytes& bytes, std::size_t offset) {
  return static_cast<std::int16_t>(bytes[offset] | (bytes[offset + 1] << 8));
}

std::string TextAt(const velbor::ConfigBytes& bytes, std::size_t offset, std::size_t capacity) {
  const std::size_t length = std::min<std::size_t>(bytes[offset], capacity);
  return std::string(bytes.begin() + static_cast<std::ptrdiff_t>(offset + 1),
                     bytes.begin() + static_cast<std::ptrdiff_t>(offset + 1 + length));
}

void CheckDecoded(const velbor::ConfigBytes& bytes, const velbor::ConfigRecord& record) {
  const std::int16_t levels[] = {record.unaffected_level1, record.unaffected_level2,
                                 record.unaffected_level3, record.unaffected_level4,
                                 record.unaffected_level5, record.ratio_level};
  for (std::size_t i = 0; i < std::size(levels); ++i) {
    Check(levels[i] == Int16At(bytes, 2 * i), "a level is not its two bytes");
  }
  Check(record.downgrade_level == Int16At(bytes, 28), "downgrade level");
  Check(record.upgrade_level == Int16At(bytes, 30), "upgrade level");
  Check(record.work_path == TextAt(bytes, 12, 15), "work path leaves its field");
  Check(record.data_path == TextAt(bytes, 32, 20), "data path leaves its field");
  // What a writer stores reads back as the same record.
  Check(velbor::DecodeConfigRecord(velbor::EncodeConfigRecord(record)) == record,
        "encode and decode disagree");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  velbor::ConfigBytes bytes{};
  std::copy_n(data, std::min(size, bytes.size()), bytes.begin());
  if (size >= bytes.size()) CheckDecoded(bytes, velbor::DecodeConfigRecord(bytes));

  velbor::fuzz::WriteFile("velbor.cfg",
                          std::string_view(reinterpret_cast<const char*>(data), size));
  velbor::DosFileSystem dos(velbor::fuzz::ScratchDir());
  auto opened = velbor::OpenConfigFile(dos, velbor::kConfigFileName);
  Check(opened.ok(), "velbor.cfg does not open");
  velbor::ConfigRecord record;
  const velbor::DosError error = velbor::ReadConfigRecord(opened.value(), record);
  if (size < bytes.size()) {
    Check(error == velbor::DosError::kDiskRead, "a short file is not a short read");
    Check(record == velbor::ConfigRecord{}, "a short read changed the record");
  } else {
    Check(error == velbor::DosError::kNone, "a whole record does not read");
    CheckDecoded(bytes, record);
  }
  return 0;
}
