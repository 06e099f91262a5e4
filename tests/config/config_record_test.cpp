// velbor.cfg: the record layout and its reads and writes on a real file.
#include "config/config_record.hpp"

#include <gtest/gtest.h>

#include "config/config_file.hpp"
#include "support/temp_dir.hpp"

namespace velbor::test {
namespace {

// One row a field.
// clang-format off
const std::vector<std::uint8_t> kDefaultBytes = {
    0x05, 0x00, 0x0A, 0x00, 0x0F, 0x00, 0x14, 0x00, 0x19, 0x00,  // levels 5 10 15 20 25
    0x0A, 0x00,                                                  // ratio 10
    0x0A, 'd', ':', '\\', 's', 'f', '\\', 'w', 'o', 'r', 'k', 0, 0, 0, 0, 0,  // work path
    0x09, 0x00, 0x14, 0x00,                                      // downgrade 9, upgrade 20
    0x05, 'd', ':', '\\', 's', 'f', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};  // data path
// clang-format on

TEST(ConfigRecord, default_record_byte_for_byte) {
  // Covers the whole layout of 53 bytes: 16-bit numbers low byte first, and each path as a length
  // byte followed by its characters, with zeros up to the end of its field.
  const ConfigBytes bytes = EncodeConfigRecord(ConfigRecord{});
  EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin(), bytes.end()), kDefaultBytes);
}

// The numbers sit at both ends of the signed 16-bit range and at -1, so a lost sign or a cut high
// byte would show. The paths of 15 and 20 characters fill their fields exactly and leave no zero
// behind the text.
TEST(ConfigRecord, round_trip_keeps_every_16_bit_value_and_full_paths) {
  ConfigRecord record;
  record.unaffected_level1 = -1;
  record.unaffected_level3 = -32768;
  record.ratio_level = 32767;
  record.work_path = "123456789012345";
  record.data_path = "12345678901234567890";
  EXPECT_EQ(DecodeConfigRecord(EncodeConfigRecord(record)), record);
}

// Both texts are 30 characters long. Without the cut, the work path would run into the downgrade
// level behind it, and the data path past the end of the record.
TEST(ConfigRecord, longer_texts_keep_their_first_15_and_20_characters) {
  ConfigRecord record;
  record.work_path = std::string(30, 'w');
  record.data_path = std::string(30, 'd');
  const ConfigRecord back = DecodeConfigRecord(EncodeConfigRecord(record));
  EXPECT_EQ(back.work_path, std::string(15, 'w'));
  EXPECT_EQ(back.data_path, std::string(20, 'd'));
}

TEST(ConfigRecord, damaged_length_bytes_stay_inside_their_fields) {
  struct Case {
    std::uint8_t work_length;
    std::uint8_t data_length;
    std::size_t work_kept;
    std::size_t data_kept;
  };
  // One more than each field can hold, the largest value a byte can have, and zero for an empty
  // path. The first two are cut to 15 and 20.
  for (const Case c : {Case{16, 21, 15, 20}, Case{255, 255, 15, 20}, Case{0, 0, 0, 0}}) {
    ConfigBytes bytes = EncodeConfigRecord(ConfigRecord{});
    // The work path's length byte comes behind six 16-bit numbers, at 12. The data path's is at
    // 32: 12 plus 16 bytes of work path field plus two more numbers.
    bytes[12] = c.work_length;
    bytes[32] = c.data_length;
    const ConfigRecord record = DecodeConfigRecord(bytes);
    EXPECT_EQ(record.work_path.size(), c.work_kept);
    EXPECT_EQ(record.data_path.size(), c.data_kept);
    EXPECT_EQ(record.downgrade_level, 9);  // the integers behind the work path are not taken in
    // The default work path has only 10 characters, so a length cut to 15 also takes in five zeros
    // of padding. Only the first 10 are compared; with length 0 both sides are empty.
    EXPECT_EQ(record.work_path.substr(0, std::min<std::size_t>(10, c.work_kept)),
              std::string("d:\\sf\\work").substr(0, std::min<std::size_t>(10, c.work_kept)));
  }
}

TEST(ConfigFile, write_changes_record_zero_only_and_keeps_the_tail) {
  TempDir dir;
  std::vector<std::uint8_t> bytes = kDefaultBytes;
  // Five bytes behind the 53 of the record. They must come through the write untouched, so the
  // file may be neither cut to the record nor rewritten from it.
  const std::vector<std::uint8_t> tail = {'t', 'a', 'i', 'l', 0x1A};
  bytes.insert(bytes.end(), tail.begin(), tail.end());
  dir.WriteFile("VELBOR.CFG", bytes);
  DosFileSystem dos(dir.path());
  auto file = OpenConfigFile(dos, kConfigFileName);
  ASSERT_TRUE(file.ok());
  ConfigRecord record;
  ASSERT_EQ(ReadConfigRecord(file.value(), record), DosError::kNone);
  EXPECT_EQ(record, ConfigRecord{});
  record.ratio_level = 3;
  // The write follows a read on the same handle. If it went on from the position behind the record
  // instead of going to the start, the tail would be overwritten and the last comparison would
  // fail.
  ASSERT_EQ(WriteConfigRecord(file.value(), record), DosError::kNone);
  ASSERT_EQ(file.value().Close(), DosError::kNone);
  std::vector<std::uint8_t> expected = kDefaultBytes;
  // Five levels of two bytes each lie in front of the ratio, so its low byte is at 10. The value 3
  // leaves the high byte at 0, and one changed byte is all that is expected.
  expected[10] = 3;
  expected.insert(expected.end(), tail.begin(), tail.end());
  EXPECT_EQ(dir.ReadFile("VELBOR.CFG"), expected);
}

TEST(ConfigFile, short_file_reads_as_100_and_missing_file_opens_as_2) {
  TempDir dir;
  DosFileSystem dos(dir.path());
  auto missing = OpenConfigFile(dos, kConfigFileName);
  // Opening must not create the file: a missing one is reported at the open, with nothing left to
  // read.
  EXPECT_EQ(missing.error(), DosError::kFileNotFound);
  dir.WriteFile("velbor.cfg",
                std::vector<std::uint8_t>(kDefaultBytes.begin(), kDefaultBytes.end() - 1));
  // With 52 of the 53 bytes the open still succeeds, and only the read finds the record
  // incomplete. A caller therefore has to check both steps.
  auto file = OpenConfigFile(dos, kConfigExistenceTestName);
  ASSERT_TRUE(file.ok());
  ConfigRecord record;
  EXPECT_EQ(ReadConfigRecord(file.value(), record), DosError::kDiskRead);
}

TEST(ConfigFile, create_writes_exactly_the_record_and_truncates_under_the_existing_spelling) {
  TempDir dir;
  DosFileSystem dos(dir.path());
  ASSERT_EQ(CreateConfigFile(dos, kConfigFileName, ConfigRecord{}), DosError::kNone);
  EXPECT_EQ(dir.ReadFile("velbor.cfg"), kDefaultBytes);

  TempDir longer;
  // Longer than a record and filled with 0xEE, so anything left of the old content would show in
  // the comparison below.
  longer.WriteFile("VELBOR.CFG", std::vector<std::uint8_t>(200, 0xEE));
  DosFileSystem dos_longer(longer.path());
  ConfigRecord record;
  record.upgrade_level = -1;
  ASSERT_EQ(CreateConfigFile(dos_longer, kConfigFileName, record), DosError::kNone);
  const ConfigBytes bytes = EncodeConfigRecord(record);
  EXPECT_EQ(longer.ReadFile("VELBOR.CFG"), std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
  // Host names differ by case, so creating under the spelling asked for would leave a second file
  // beside VELBOR.CFG.
  EXPECT_FALSE(longer.Exists("velbor.cfg"));
}

TEST(ConfigFile, create_in_a_missing_directory_answers_3) {
  TempDir dir;
  DosFileSystem dos(dir.path());
  // A missing directory on the way gives a different code from a missing file, which is 2.
  EXPECT_EQ(CreateConfigFile(dos, "nowhere/velbor.cfg", ConfigRecord{}), DosError::kPathNotFound);
}

}  // namespace
}  // namespace velbor::test
