// Drive letters: only the 26 ASCII letters in either case make one, and each reaches its own entry
// of a drive table.
#include "dos/drive_letter.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <set>

namespace velbor {
namespace {

TEST(DriveLetter, only_an_ascii_letter_of_either_case_names_a_drive) {
  struct LetterCase {
    char c;
    std::optional<char> drive;
  };
  const LetterCase cases[] = {
      {'A', 'A'}, {'a', 'A'}, {'Z', 'Z'}, {'z', 'Z'},   {'d', 'D'},
      {'@', {}},  {'[', {}},  {'`', {}},  {'{', {}},    {'0', {}},
      {'\0', {}}, {':', {}},  {'\\', {}}, {'\xC1', {}}, {'\xE1', {}},
  };
  for (const LetterCase& c : cases) {
    const std::optional<DriveLetter> drive = DriveLetter::Of(c.c);
    ASSERT_EQ(drive.has_value(), c.drive.has_value()) << static_cast<int>(c.c);
    if (drive) {
      EXPECT_EQ(drive->letter(), *c.drive);
    }
  }
}

TEST(DriveLetter, the_table_holds_one_entry_for_each_letter_from_a_to_z) {
  DriveTable<int> table;
  std::set<std::size_t> indexes;
  char expected = 'A';
  for (const DriveLetter drive : DriveLetter::All()) {
    EXPECT_EQ(drive.letter(), expected++);
    EXPECT_EQ(DriveLetter::Of(drive.letter()), drive);
    indexes.insert(drive.index());
    table[drive] = drive.letter();
  }
  EXPECT_EQ(indexes.size(), DriveLetter::kCount);
  EXPECT_EQ(*indexes.rbegin(), DriveLetter::kCount - 1);
  EXPECT_EQ(table[*DriveLetter::Of('c')], 'C');
  EXPECT_EQ(table[*DriveLetter::Of('Z')], 'Z');
}

}  // namespace
}  // namespace velbor
