// Names with the board's code-page letters on the host: the emulators show them to DOS from
// UTF-8 host names, so a DOS name in code page 437 (or the code page chosen) reaches the UTF-8
// entry, case-blind as DOS folds the code page's letters; an entry with a character the code page
// lacks is never seen; a new name is made in UTF-8.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "codepage/board_code_page.hpp"
#include "dos/dos_file_system.hpp"
#include "dos_test_helpers.hpp"
#include "support/temp_dir.hpp"

namespace velbor {
namespace {

using test::Describe;
using test::ErrorText;
using test::Expected;

// The code page a test chose, and 437 again after it.
class CodePageFor {
 public:
  explicit CodePageFor(int number) { EXPECT_TRUE(SelectBoardCodePage(number)); }
  ~CodePageFor() { SelectBoardCodePage(437); }
  CodePageFor(const CodePageFor&) = delete;
  CodePageFor& operator=(const CodePageFor&) = delete;
};

class CodePageNamesTest : public ::testing::TestWithParam<ListingCache> {
 protected:
  CodePageNamesTest() {
    dir_.MakeDir("drive_d/SFÖ/WORK");      // Ö: 437's 0x99
    dir_.MakeDir("drive_d/café");          // é: 0x82, which folds to É 0x90
    dir_.MakeDir("drive_d/\xff\xfe");      // no UTF-8 at all
    dir_.MakeDir("drive_d/bjørn");         // ø: 850's 0x9B, not in 437
    dir_.MakeDir("drive_d/BJ\xc2\xa2RN");  // ¢: 437's 0x9B
    dir_.WriteText("drive_d/SFÖ/WORK/SFUSERS.DAT", "users");
    dir_.MapDrive('d', "drive_d");
  }
  test::TempDir dir_;
};

INSTANTIATE_TEST_SUITE_P(Caches, CodePageNamesTest,
                         ::testing::Values(ListingCache::kOn, ListingCache::kOff),
                         [](const auto& info) {
                           return info.param == ListingCache::kOn ? "cache_on" : "cache_off";
                         });

struct NameCase {
  std::string_view dos_path;  // in the code page
  std::string expected;       // relative to the temporary directory, or "error N"
};

TEST_P(CodePageNamesTest, code_page_437_names_reach_utf8_entries_in_either_case) {
  DosFileSystem dos(dir_.path(), GetParam());
  const NameCase cases[] = {
      {"d:\\SF\x99\\WORK\\SFUSERS.DAT", "drive_d/SFÖ/WORK/SFUSERS.DAT"},
      {"d:\\sf\x94\\work\\sfusers.dat", "drive_d/SFÖ/WORK/SFUSERS.DAT"},  // ö finds Ö
      {"d:\\CAF\x90", "drive_d/café"},                                    // É finds é
      {"d:\\caf\x82", "drive_d/café"},
      // DOS upper-cases é to É, never to E: "cafe" is another name.
      {"d:\\cafe", ErrorText(DosError::kFileNotFound)},
      {"d:\\sfo", ErrorText(DosError::kFileNotFound)},
      {"d:\\bj\x9brn", "drive_d/BJ¢RN"},  // 0x9B is 437's ¢, and "bjørn" is never seen
      // A host name that is no UTF-8 has no code-page form: its bytes are not 437's.
      {"d:\\\xff\xfe", ErrorText(DosError::kFileNotFound)},
  };
  for (const NameCase& c : cases) {
    EXPECT_EQ(Describe(dos.ResolveExisting(c.dos_path)), Expected(dir_, c.expected)) << c.dos_path;
  }
}

TEST_P(CodePageNamesTest, code_page_850_names_reach_the_entries_of_its_letters) {
  const CodePageFor nordic(850);
  DosFileSystem dos(dir_.path(), GetParam());
  const NameCase cases[] = {
      {"d:\\BJ\x9dRN", "drive_d/bjørn"},  // Ø 0x9D finds ø
      {"d:\\bj\x9brn", "drive_d/bjørn"},  // in 850 0x9B is ø
      {"d:\\bj\xbdrn", "drive_d/BJ¢RN"},  // and ¢ is 0xBD
      {"d:\\sf\x94\\work", "drive_d/SFÖ/WORK"},
  };
  for (const NameCase& c : cases) {
    EXPECT_EQ(Describe(dos.ResolveExisting(c.dos_path)), Expected(dir_, c.expected)) << c.dos_path;
  }
}

TEST_P(CodePageNamesTest, a_new_name_is_made_in_utf8_and_found_again_in_the_other_case) {
  DosFileSystem dos(dir_.path(), GetParam());
  ASSERT_EQ(dos.ChangeDir("d:\\sf\x94\\work"), DosError::kNone);
  DosResult<DosFile> made = dos.Create("m\x81ller.log");  // ü
  ASSERT_TRUE(made.ok()) << ErrorText(made.error());
  EXPECT_TRUE(dir_.Exists("drive_d/SFÖ/WORK/müller.log"));
  EXPECT_EQ(Describe(dos.ResolveExisting("M\x9aLLER.LOG")),
            Expected(dir_, "drive_d/SFÖ/WORK/müller.log"));
}

TEST_P(CodePageNamesTest, a_path_not_found_names_the_missing_name_in_utf8) {
  DosFileSystem dos(dir_.path(), GetParam());
  const PathFacts facts = dos.FactsOf("d:\\sf\x94\\w\x94rk");
  EXPECT_EQ(facts.missing, "wörk");
  EXPECT_EQ(facts.host_path, dir_.Join("drive_d/SFÖ/wörk"));
}

}  // namespace
}  // namespace velbor
