// The user record's layout, byte by byte: the one place the tests spell it out. Every other test,
// the fuzz targets, the emulated board node and the demo board take it from UserRecord.
#include "checker/user_record.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace velbor::checker {
namespace {

// Every byte different, so a field written or read at the wrong place shows.
UserRecord Patterned() {
  UserRecord record;
  for (std::size_t i = 0; i < record.bytes().size(); ++i) {
    record.bytes()[i] = static_cast<std::uint8_t>(i * 7 + 3);
  }
  return record;
}

// `record` is the patterned record with `bytes` at `offset` and every other byte as it was.
void ExpectStoredAt(const UserRecord& record, std::size_t offset,
                    const std::vector<std::uint8_t>& bytes, const std::string& what) {
  std::array<std::uint8_t, 315> expected = Patterned().bytes();
  std::copy(bytes.begin(), bytes.end(), expected.begin() + static_cast<std::ptrdiff_t>(offset));
  EXPECT_EQ(record.bytes(), expected) << what;
}

enum class Count { kSecurityLevel, kUploads, kDownloads };

void Set(UserRecord& record, Count count, std::int32_t value) {
  switch (count) {
    case Count::kSecurityLevel:
      return record.SetSecurityLevel(static_cast<std::int16_t>(value));
    case Count::kUploads:
      return record.SetUploads(value);
    case Count::kDownloads:
      return record.SetDownloads(value);
  }
}

std::int32_t Get(const UserRecord& record, Count count) {
  switch (count) {
    case Count::kSecurityLevel:
      return record.SecurityLevel();
    case Count::kUploads:
      return record.Uploads();
    case Count::kDownloads:
      return record.Downloads();
  }
  return 0;
}

struct CountCase {
  const char* what;
  Count count;
  std::int32_t value;
  std::size_t offset;
  std::vector<std::uint8_t> bytes;  // little-endian two's complement
};

TEST(UserRecord, counts_are_stored_at_their_places_and_nothing_else_moves) {
  const CountCase cases[] = {
      {"level", Count::kSecurityLevel, 0x1234, 114, {0x34, 0x12}},
      {"negative level", Count::kSecurityLevel, -2, 114, {0xFE, 0xFF}},
      {"uploads", Count::kUploads, 0x01020304, 116, {4, 3, 2, 1}},
      {"negative uploads", Count::kUploads, -5, 116, {0xFB, 0xFF, 0xFF, 0xFF}},
      {"most downloads", Count::kDownloads, 0x7FFFFFFF, 120, {0xFF, 0xFF, 0xFF, 0x7F}},
      {"fewest downloads", Count::kDownloads, -0x7FFFFFFF - 1, 120, {0, 0, 0, 0x80}},
  };
  for (const CountCase& c : cases) {
    UserRecord record = Patterned();
    Set(record, c.count, c.value);
    ExpectStoredAt(record, c.offset, c.bytes, c.what);
    EXPECT_EQ(Get(record, c.count), c.value) << c.what;
  }
}

TEST(UserRecord, name_is_a_length_byte_and_its_characters_at_the_start) {
  struct NameCase {
    std::string name;
    std::vector<std::uint8_t> bytes;
    std::string reads_back;
  };
  std::vector<std::uint8_t> cut = {255};
  cut.insert(cut.end(), 255, 'n');
  const NameCase cases[] = {
      {"Ann B", {5, 'A', 'n', 'n', ' ', 'B'}, "Ann B"},
      {"", {0}, ""},
      {std::string("B\0\x1A", 3), {3, 'B', 0, 0x1A}, std::string("B\0\x1A", 3)},
      // All a length byte counts, over the fields behind the board's name field, inside the record.
      {std::string(300, 'n'), cut, std::string(255, 'n')},
  };
  for (const NameCase& c : cases) {
    UserRecord record = Patterned();
    record.SetUserName(c.name);
    ExpectStoredAt(record, 0, c.bytes, "name of " + std::to_string(c.name.size()));
    EXPECT_EQ(record.UserName(), c.reads_back);
  }
}

}  // namespace
}  // namespace velbor::checker
