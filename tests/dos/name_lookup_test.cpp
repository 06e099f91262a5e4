// Case-blind names, drive letters and current directories of DosFileSystem, on a real tree.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "dos/dos_file_system.hpp"
#include "dos_test_helpers.hpp"
#include "support/temp_dir.hpp"

namespace velbor {
namespace {

using namespace std::string_view_literals;
using test::Describe;
using test::ErrorText;
using test::Expected;
using test::WithBackslashes;

// The temporary directory is where the program starts; its dosdevices/ maps c: and D: (upper-case
// link name) and a dangling e:. The tree stands before the file system object reads the drive
// links.
std::string BuildTree(const test::TempDir& dir) {
  dir.MakeDir("Sub/Inner");
  dir.MakeDir("WORK");
  dir.MakeDir("work");
  dir.MakeDir("mixed");
  dir.MakeDir("drive_c/SF/WORK");
  dir.MakeDir("drive_d/x");
  for (const char* file : {"Data.txt", "DATA.TXT", "data.txt", "Sub/Inner/note.TXT", "WORK/which",
                           "work/which", "Mixed", "mixed/inner.txt", "plain.txt",
                           "drive_c/SF/WORK/SFUSERS.DAT", "drive_c/top", "drive_d/x/file.txt"}) {
    dir.WriteText(file, file);
  }
  dir.MapDrive('c', "drive_c");
  dir.MapDrive('D', "drive_d");
  dir.MapDrive('e', "gone");
  return dir.path();
}

// Every lookup test runs with the listing cache on and off: the answers are the same.
class NameLookupTest : public ::testing::TestWithParam<ListingCache> {
 protected:
  test::TempDir dir_;
  DosFileSystem dos_{BuildTree(dir_), GetParam()};
};

INSTANTIATE_TEST_SUITE_P(Caches, NameLookupTest,
                         ::testing::Values(ListingCache::kOn, ListingCache::kOff),
                         [](const auto& info) {
                           return info.param == ListingCache::kOn ? "cache_on" : "cache_off";
                         });

struct ResolveCase {
  std::string_view dos_path;
  std::string expected;  // relative to the temporary directory, or "error N"
};

TEST_P(NameLookupTest, resolves_existing_names_component_by_component) {
  const ResolveCase cases[] = {
      // Every spelling reaches the first case variant in byte order, one spelled exactly as asked
      // for included: one name, one file.
      {"data.txt", "DATA.TXT"},
      {"DATA.TXT", "DATA.TXT"},
      {"Data.txt", "DATA.TXT"},
      {"dAtA.TxT", "DATA.TXT"},
      {"sub\\INNER\\Note.txt", "Sub/Inner/note.TXT"},
      {"SUB/inner/NOTE.TXT", "Sub/Inner/note.TXT"},
      {"Work\\which", "WORK/which"},  // directories too
      {"work\\which", "WORK/which"},
      {".\\sub\\..\\Data.txt", "DATA.TXT"},
      // The first variant is a file: the directory spelled "mixed" is never reached.
      {"mixed", "Mixed"},
      {"mixed\\inner.txt", ErrorText(DosError::kPathNotFound)},
      {"sub\\inner", "Sub/Inner"},
      {"missing.txt", ErrorText(DosError::kFileNotFound)},
      {"missing\\Data.txt", ErrorText(DosError::kPathNotFound)},
      {"sub\\missing\\note.txt", ErrorText(DosError::kPathNotFound)},
      {"plain.txt\\note.txt", ErrorText(DosError::kPathNotFound)},
      {"c:\\sf\\work\\sfusers.dat", "drive_c/SF/WORK/SFUSERS.DAT"},
      {"C:/Sf/Work/SFUsers.Dat", "drive_c/SF/WORK/SFUSERS.DAT"},
      {"c:sf\\work\\SFUSERS.Dat", "drive_c/SF/WORK/SFUSERS.DAT"},
      {"c:\\..\\..\\SF\\..\\..\\top", "drive_c/top"},  // never above the drive's root
      {"d:\\X\\FILE.TXT", "drive_d/x/file.txt"},
      {"c:\\missing\\SFUSERS.DAT", ErrorText(DosError::kPathNotFound)},
      {"e:\\x", ErrorText(DosError::kInvalidDrive)},
      {"q:\\x", ErrorText(DosError::kInvalidDrive)},
      {"Q:", ErrorText(DosError::kInvalidDrive)},
      // A NUL ends a DOS path, whatever follows it and whatever case stands in front.
      {"c:\\SF\\work\0junk"sv, "drive_c/SF/WORK"},
      {"C:\\SF\\WORK\0\\sfusers.dat"sv, "drive_c/SF/WORK"},
      {"data.txt\0.bak"sv, "DATA.TXT"},
      {"\0Data.txt"sv, ""},
  };
  for (const ResolveCase& c : cases) {
    EXPECT_EQ(Describe(dos_.ResolveExisting(c.dos_path)), Expected(dir_, c.expected)) << c.dos_path;
  }
}

// A host path as a sysop may type it in velbor.cfg: with backslashes.
TEST_P(NameLookupTest,
       rooted_path_without_a_drive_letter_is_on_the_host_whichever_drive_is_current) {
  const std::string note = dir_.Join("sub/inner/NOTE.TXT");
  const std::string new_log = dir_.Join("SUB/New.log");
  for (const std::string_view drive_step : {"", "c:", "d:\\x"}) {
    DosFileSystem dos(dir_.path(), GetParam());
    ASSERT_EQ(dos.ChangeDir(drive_step), DosError::kNone);
    for (const std::string& path : {note, WithBackslashes(note)}) {
      EXPECT_EQ(Describe(dos.ResolveExisting(path)), Expected(dir_, "Sub/Inner/note.TXT"))
          << drive_step << " then " << path;
    }
    for (const std::string& path : {new_log, WithBackslashes(new_log)}) {
      EXPECT_EQ(Describe(dos.ResolveForCreate(path)), Expected(dir_, "Sub/New.log"))
          << drive_step << " then " << path;
    }
    // Not rooted on the current drive: drive_c holds \SF\WORK, the host's root does not.
    EXPECT_EQ(Describe(dos.ResolveExisting("\\SF\\WORK\\SFUSERS.DAT")),
              ErrorText(DosError::kPathNotFound))
        << drive_step;
  }
}

TEST_P(NameLookupTest, create_keeps_an_existing_spelling_else_takes_the_given_one) {
  const ResolveCase cases[] = {
      {"dAtA.TxT", "DATA.TXT"},
      {"sub\\inner\\NEW.Log", "Sub/Inner/NEW.Log"},
      {"c:\\sf\\work\\velbor.LOG", "drive_c/SF/WORK/velbor.LOG"},
      {"missing\\new.txt", ErrorText(DosError::kPathNotFound)},
      {"plain.txt\\new.txt", ErrorText(DosError::kPathNotFound)},
      {"c:\\", ErrorText(DosError::kPathNotFound)},
      {"e:new.txt", ErrorText(DosError::kInvalidDrive)},
  };
  for (const ResolveCase& c : cases) {
    EXPECT_EQ(Describe(dos_.ResolveForCreate(c.dos_path)), Expected(dir_, c.expected))
        << c.dos_path;
  }
}

struct ChangeStep {
  std::string_view dos_path;
  DosError expected = DosError::kNone;
};

struct ChangeDirCase {
  std::string_view name;
  std::vector<ChangeStep> steps;
  char drive;                 // current drive afterwards
  std::string_view host_dir;  // its current directory afterwards
};

TEST_P(NameLookupTest, change_dir_moves_drives_and_their_own_directories) {
  const ChangeDirCase cases[] = {
      {"empty_changes_nothing", {{""}}, '\0', ""},
      {"relative_host_dir", {{"sub\\INNER"}}, '\0', "Sub/Inner"},
      {"dot_dot_goes_up", {{"sub\\inner"}, {".."}}, '\0', "Sub"},
      {"drive_alone_selects_its_root", {{"c:"}}, 'C', "drive_c"},
      {"drive_letter_case_does_not_matter", {{"d:"}, {"C:\\sf"}}, 'C', "drive_c/SF"},
      {"rooted_on_a_drive", {{"c:\\sf\\work"}}, 'C', "drive_c/SF/WORK"},
      {"relative_on_the_current_drive", {{"C:\\sf"}, {"work"}}, 'C', "drive_c/SF/WORK"},
      {"separator_alone_is_the_host_root", {{"c:\\sf\\work"}, {"\\"}}, '\0', "/"},
      {"drive_keeps_its_directory_while_the_host_is_current",
       {{"c:\\sf"}, {"/"}, {"c:work"}},
       'C',
       "drive_c/SF/WORK"},
      {"each_drive_keeps_its_directory",
       {{"c:\\sf\\work"}, {"d:\\x"}, {"c:"}},
       'C',
       "drive_c/SF/WORK"},
      {"drive_relative_path_starts_at_its_own_dir",
       {{"c:\\sf"}, {"d:"}, {"c:work"}},
       'C',
       "drive_c/SF/WORK"},
      {"never_above_the_drive_root", {{"c:\\sf\\..\\..\\.."}}, 'C', "drive_c"},
      {"missing_dir_on_another_drive_selects_nothing",
       {{"c:\\nowhere", DosError::kPathNotFound}},
       '\0',
       ""},
      {"missing_dir_keeps_drive_and_dir",
       {{"c:\\sf"},
        {"d:\\nowhere", DosError::kPathNotFound},
        {"work\\nowhere", DosError::kPathNotFound}},
       'C',
       "drive_c/SF"},
      {"a_file_is_no_directory",
       {{"plain.txt", DosError::kPathNotFound},
        {"c:\\sf\\work\\sfusers.dat", DosError::kPathNotFound}},
       '\0',
       ""},
      {"unmapped_drive", {{"q:", DosError::kInvalidDrive}}, '\0', ""},
      {"dangling_drive", {{"c:"}, {"e:\\", DosError::kInvalidDrive}}, 'C', "drive_c"},
  };
  for (const ChangeDirCase& c : cases) {
    DosFileSystem dos(dir_.path(), GetParam());
    for (const ChangeStep& step : c.steps) {
      EXPECT_EQ(dos.ChangeDir(step.dos_path), step.expected) << c.name << ": " << step.dos_path;
    }
    EXPECT_EQ(dos.current_drive(), c.drive) << c.name;
    EXPECT_EQ(dos.CurrentHostDir(), Expected(dir_, c.host_dir)) << c.name;
  }
}

TEST_P(NameLookupTest, change_dir_to_a_rooted_host_path_leaves_the_drive_for_the_host) {
  const std::string inner = dir_.Join("sub/INNER");
  for (const std::string& host_path : {inner, WithBackslashes(inner)}) {
    DosFileSystem dos(dir_.path(), GetParam());
    ASSERT_EQ(dos.ChangeDir("d:\\x"), DosError::kNone);
    EXPECT_EQ(dos.ChangeDir(WithBackslashes(dir_.Join("nowhere"))), DosError::kPathNotFound);
    EXPECT_EQ(dos.current_drive(), 'D') << "a missing host directory selects nothing";
    ASSERT_EQ(dos.ChangeDir(host_path), DosError::kNone) << host_path;
    EXPECT_EQ(dos.current_drive(), '\0') << host_path;
    EXPECT_EQ(dos.CurrentHostDir(), Expected(dir_, "Sub/Inner")) << host_path;
    // Relative names follow the host's directory now; D: keeps its own.
    EXPECT_EQ(Describe(dos.ResolveExisting("NOTE.txt")), Expected(dir_, "Sub/Inner/note.TXT"));
    EXPECT_EQ(Describe(dos.ResolveExisting("d:FILE.TXT")), Expected(dir_, "drive_d/x/file.txt"));
    ASSERT_EQ(dos.ChangeDir(".."), DosError::kNone);
    EXPECT_EQ(dos.CurrentHostDir(), Expected(dir_, "Sub")) << host_path;
  }
}

TEST_P(NameLookupTest, relative_names_follow_the_current_drive_and_directory) {
  ASSERT_EQ(dos_.ChangeDir("c:\\sf\\work"), DosError::kNone);
  ASSERT_EQ(dos_.ChangeDir("d:\\x"), DosError::kNone);
  EXPECT_EQ(Describe(dos_.ResolveExisting("FILE.txt")), Expected(dir_, "drive_d/x/file.txt"));
  EXPECT_EQ(Describe(dos_.ResolveExisting("c:sfusers.dat")),
            Expected(dir_, "drive_c/SF/WORK/SFUSERS.DAT"));
  EXPECT_EQ(Describe(dos_.ResolveExisting("..\\..\\x\\file.txt")),
            Expected(dir_, "drive_d/x/file.txt"));
}

// A name alone is looked up straight in the current directory: it reaches what the same name
// written as a path in the current directory reaches, on every drive and after every change of
// directory. "." and ".." are names of directories, not of files in it.
TEST_P(NameLookupTest, a_name_alone_reaches_what_it_reaches_as_a_path) {
  struct Place {
    std::vector<std::string> change_dirs;
    std::vector<std::string_view> names;
  };
  const Place places[] = {
      {{}, {"data.txt", "Data.Txt", "mixed", "MIXED", "sub", "missing.txt", ".", ".."}},
      {{"sub\\INNER"}, {"note.txt", "NOTE.TXT", "data.txt", ".", ".."}},
      {{"c:\\sf\\work"}, {"sfusers.dat", "SFUsers.Dat", "velbor.log", ".", ".."}},
      {{"c:\\sf\\work", "d:"}, {"x", "X", "sfusers.dat", "."}},
      {{"c:\\sf\\work", "d:\\x", "c:"}, {"sfusers.dat", "file.txt", ".."}},
      {{"d:\\x", WithBackslashes(dir_.Join("sub"))}, {"inner", "Inner", "file.txt"}},
  };
  for (const Place& place : places) {
    DosFileSystem dos(dir_.path(), GetParam());
    for (const std::string& step : place.change_dirs) {
      ASSERT_EQ(dos.ChangeDir(step), DosError::kNone) << step;
    }
    for (const std::string_view name : place.names) {
      EXPECT_EQ(Describe(dos.ResolveExisting(name)),
                Describe(dos.ResolveExisting(".\\" + std::string(name))))
          << name << " in " << dos.CurrentHostDir();
    }
  }
}

// Thousands of entries take several reads of the listing; the variants may stand in any of them.
TEST(LongListing, every_read_of_the_listing_is_searched_for_the_first_variant) {
  test::TempDir dir;
  const std::string filler(60, 'x');
  for (int n = 0; n < 1500; ++n) dir.WriteText(filler + std::to_string(n), "");
  for (const char* name : {"late.dat", "Late.DAT", "LATE.dat"}) dir.WriteText(name, name);
  DosFileSystem dos(dir.path());
  EXPECT_EQ(Describe(dos.ResolveExisting("Late.Dat")), Expected(dir, "LATE.dat"));
  EXPECT_EQ(Describe(dos.ResolveExisting(filler + "1499")), Expected(dir, filler + "1499"));
}

TEST(DriveLinks, a_letter_linked_in_both_cases_is_the_link_first_in_byte_order) {
  test::TempDir dir;
  dir.MakeDir("upper");
  dir.MakeDir("lower");
  dir.MapDrive('d', "lower");
  dir.MapDrive('D', "upper");  // "D:" sorts before "d:"
  for (const std::string_view drive : {"d:", "D:"}) {
    DosFileSystem dos(dir.path());
    ASSERT_EQ(dos.ChangeDir(drive), DosError::kNone);
    EXPECT_EQ(dos.CurrentHostDir(), Expected(dir, "upper")) << drive;
  }
}

TEST_P(NameLookupTest, drive_links_are_read_once_at_start) {
  dir_.MapDrive('f', "drive_d");
  EXPECT_EQ(dos_.ChangeDir("f:"), DosError::kInvalidDrive);
  EXPECT_EQ(DosFileSystem(dir_.path(), GetParam()).ChangeDir("f:"), DosError::kNone);
}

TEST(DosFileSystemShareMode, sets_the_dos_3_open_mode_of_each_sharing_kind) {
  struct ShareCase {
    std::uint8_t kind;
    std::uint8_t open_mode;
  };
  const ShareCase cases[] = {{0, 0x20}, {1, 0x11}, {2, 0x02}, {3, 0x40}, {4, 0x41}};
  test::TempDir dir;
  DosFileSystem dos(dir.path());
  EXPECT_EQ(dos.record_open_mode().byte, 2);
  for (const ShareCase& c : cases) {
    dos.SetShareMode(c.kind);
    EXPECT_EQ(dos.record_open_mode().byte, c.open_mode) << "kind " << int{c.kind};
  }
  dos.SetShareMode(3);
  for (const std::uint8_t other : {5, 7, 255}) {
    dos.SetShareMode(other);
    EXPECT_EQ(dos.record_open_mode().byte, 0x40) << "kind " << int{other};
  }
}

}  // namespace
}  // namespace velbor
