// Opening and creating files through DosFileSystem: which file, which access, which error.
#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "dos/dos_file_system.hpp"
#include "dos_test_helpers.hpp"
#include "support/as_nobody.hpp"
#include "support/temp_dir.hpp"

namespace velbor {
namespace {

// The access code sits in the low bits and the sharing code from bit 4 up, so read-write (2) with
// compatibility sharing (0) gives the byte 0x02.
constexpr OpenMode kReadWrite = OpenMode::Of(Access::kReadWrite, Sharing::kCompatibility);

std::vector<std::uint8_t> Bytes(std::string_view text) {
  // Braces still pick the iterator-range constructor, because a string_view iterator does not
  // convert to a byte; the result holds one element per character and no terminating zero.
  return {text.begin(), text.end()};
}

// gtest builds a new fixture for each test, so a test may delete, truncate or chmod these entries
// without affecting the next one.
class OpenCreateTest : public ::testing::Test {
 protected:
  // The members are built before this body runs, so dos_ already exists when these entries are
  // made. The tests therefore also rely on lookups seeing files that appeared after construction.
  OpenCreateTest() {
    dir_.MakeDir("Work");
    dir_.WriteText("Work/SFUSERS.DAT", "records");
    dir_.WriteText("VELBOR.log", "old log");
  }

  // Reads the host directory directly instead of through dos_, so the names come back in their
  // exact host spelling and a stray extra file shows up too.
  std::vector<std::string> Listing(std::string_view relative) const {
    std::vector<std::string> names;
    DIR* listing = ::opendir(dir_.Join(relative).c_str());
    // A directory that cannot be opened gives an empty list, the same as an empty directory; a
    // test that expects "empty" has to show separately that the directory exists.
    while (const dirent* entry = listing ? ::readdir(listing) : nullptr) {
      const std::string name = entry->d_name;
      if (name != "." && name != "..") names.push_back(name);
    }
    if (listing) ::closedir(listing);
    // readdir promises no order. Sorting by bytes puts upper case before lower case, and the
    // expected lists must be written that way: "VELBOR.log" before "Work".
    std::sort(names.begin(), names.end());
    return names;
  }

  test::TempDir dir_;
  // Must stay declared after dir_: members are built in declaration order, and this one needs the
  // path of a directory that is already there.
  DosFileSystem dos_{dir_.path()};
};

TEST_F(OpenCreateTest, open_finds_the_file_whatever_the_case_and_honours_the_access) {
  DosResult<DosFile> file =
      dos_.Open("work\\SFUSERS.Dat", OpenMode::Of(Access::kRead, Sharing::kDenyNone));
  ASSERT_TRUE(file.ok()) << DosCode(file.error());
  // Seven bytes is exactly the length of "records", so a full read fills the buffer with nothing
  // left over to trim.
  std::vector<std::uint8_t> buffer(7);
  ASSERT_TRUE(file.value().Read(buffer).ok());
  EXPECT_EQ(std::string(buffer.begin(), buffer.end()), "records");
  EXPECT_EQ(file.value().Write(Bytes("x")).error(), DosError::kAccessDenied);
  // Deny-none is sharing code 4, shifted to 0x40, and read access adds 0: the handle reports the
  // mode it was asked for.
  EXPECT_EQ(file.value().mode().byte, 0x40);
}

TEST_F(OpenCreateTest, open_refusals_carry_their_dos_codes) {
  struct OpenCase {
    std::string_view dos_name;
    OpenMode mode;
    DosError expected;
  };
  // A missing last component is "file not found", while a missing or non-directory component
  // before it is "path not found". The fixture maps no drive, so q: is invalid. The directory is
  // tried for reading as well, since a POSIX host lets a directory be opened read-only and the
  // refusal must not depend on the host's.
  const OpenCase cases[] = {
      {"missing.dat", kReadWrite, DosError::kFileNotFound},
      {"missing\\SFUSERS.DAT", kReadWrite, DosError::kPathNotFound},
      {"velbor.log\\SFUSERS.DAT", kReadWrite, DosError::kPathNotFound},
      {"work", OpenMode::Of(Access::kRead, Sharing::kCompatibility), DosError::kAccessDenied},
      {"work", kReadWrite, DosError::kAccessDenied},
      {"q:\\SFUSERS.DAT", kReadWrite, DosError::kInvalidDrive},
      {"velbor.log", OpenMode{0x03}, DosError::kAccessDenied},  // no such access code
      {"velbor.log", OpenMode{0x52}, DosError::kAccessDenied},  // no such sharing mode
  };
  for (const OpenCase& c : cases) {
    const DosResult<DosFile> file = dos_.Open(c.dos_name, c.mode);
    EXPECT_EQ(file.error(), c.expected) << c.dos_name;
    // No other holder's sharing is behind any of them: the extended error tells no more.
    EXPECT_EQ(file.extended_error(), c.expected) << c.dos_name;
  }
}

// Permission bits bind only a user who is not root: the steps run as user 65534 (see AsNobody).
TEST_F(OpenCreateTest, open_of_a_read_only_file_for_writing_is_access_denied) {
  ASSERT_EQ(::chmod(dir_.path().c_str(), 0755), 0);
  ASSERT_EQ(::chmod(dir_.Join("VELBOR.log").c_str(), 0444), 0);
  const std::string codes = test::AsNobody([&] {
    DosFileSystem dos(dir_.path());
    const OpenMode read = OpenMode::Of(Access::kRead, Sharing::kCompatibility);
    return test::ErrorText(dos.Open("velbor.log", kReadWrite).error()) + ", " +
           test::ErrorText(dos.Open("velbor.log", read).error());
  });
  EXPECT_EQ(codes, "error 5, error 0");
}

// Which entry a name reaches depends on every entry beside it: a directory that may be searched
// but not listed yields no name at all, even one spelled as on the host.
TEST_F(OpenCreateTest, names_in_a_directory_that_cannot_be_listed_are_access_denied) {
  ASSERT_EQ(::chmod(dir_.path().c_str(), 0755), 0);
  ASSERT_EQ(::chmod(dir_.Join("Work").c_str(), 0311), 0);
  const std::string codes = test::AsNobody([&] {
    DosFileSystem dos(dir_.path());
    std::string codes = test::ErrorText(dos.Open("Work\\SFUSERS.DAT", kReadWrite).error());
    codes += ", " + test::ErrorText(dos.ChangeDir("Work"));
    codes += ", " + test::ErrorText(dos.CreateNew("new.log").error());
    return codes;
  });
  ::chmod(dir_.Join("Work").c_str(), 0755);
  EXPECT_EQ(codes, "error 5, error 0, error 5");
}

TEST_F(OpenCreateTest, create_truncates_an_existing_file_under_its_own_spelling) {
  DosResult<DosFile> file = dos_.Create("Velbor.LOG");
  ASSERT_TRUE(file.ok()) << DosCode(file.error());
  ASSERT_TRUE(file.value().Write(Bytes("new")).ok());
  ASSERT_EQ(file.value().Close(), DosError::kNone);
  EXPECT_EQ(Listing(""), (std::vector<std::string>{"VELBOR.log", "Work"}));
  // The new text is shorter than the old on purpose: without truncation, "new" written over "old
  // log" would leave "new log".
  EXPECT_EQ(dir_.ReadText("VELBOR.log"), "new");
}

TEST_F(OpenCreateTest, create_makes_a_new_file_with_the_spelling_given) {
  // Fixes the mask so that the permission check below has one answer: 0666 without 022 is 0644.
  // The mask belongs to the whole process, so it is put back before the first ASSERT, which could
  // leave the test early.
  const mode_t old_umask = ::umask(022);
  DosResult<DosFile> file = dos_.Create("WORK\\New.Log");
  ::umask(old_umask);
  ASSERT_TRUE(file.ok()) << DosCode(file.error());
  // The existing directory keeps its spelling "Work" although "WORK" was asked for; only the new
  // last component takes the caller's spelling.
  EXPECT_EQ(Listing("Work"), (std::vector<std::string>{"New.Log", "SFUSERS.DAT"}));
  struct stat info {};
  ASSERT_EQ(::stat(dir_.Join("Work/New.Log").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0644U);
  // Read and write on the one handle.
  ASSERT_TRUE(file.value().Write(Bytes("abc")).ok());
  // After writing three bytes the position is 3, the end of the file; without going back the read
  // would find nothing.
  ASSERT_EQ(file.value().Seek(0), DosError::kNone);
  std::vector<std::uint8_t> buffer(3);
  ASSERT_TRUE(file.value().Read(buffer).ok());
  EXPECT_EQ(std::string(buffer.begin(), buffer.end()), "abc");
}

TEST_F(OpenCreateTest, create_refusals_carry_their_dos_codes) {
  struct CreateCase {
    std::string_view dos_name;
    DosError expected;
  };
  // An existing directory gives access denied here, whereas CreateNew reports the same name as
  // already existing.
  const CreateCase cases[] = {
      {"missing\\new.log", DosError::kPathNotFound},
      {"velbor.log\\new.log", DosError::kPathNotFound},
      {"WORK", DosError::kAccessDenied},
      {"q:new.log", DosError::kInvalidDrive},
  };
  for (const CreateCase& c : cases) {
    EXPECT_EQ(dos_.Create(c.dos_name).error(), c.expected) << c.dos_name;
  }
  // A refused drive or directory must not fall back to creating the bare name in the starting
  // directory.
  EXPECT_FALSE(dir_.Exists("new.log"));
}

TEST_F(OpenCreateTest, create_new_makes_only_a_name_not_taken_in_any_case) {
  struct CreateNewCase {
    std::string_view dos_name;
    DosError expected;
  };
  // A name that is taken counts as existing whether it belongs to a file or a directory. A lone
  // separator names the root and leaves no last component to create, hence "path not found".
  const CreateNewCase cases[] = {
      {"velbor.LOG", DosError::kFileExists},  {"work\\sfusers.dat", DosError::kFileExists},
      {"WORK", DosError::kFileExists},        {"missing\\new.log", DosError::kPathNotFound},
      {"q:new.log", DosError::kInvalidDrive}, {"\\", DosError::kPathNotFound},
  };
  for (const CreateNewCase& c : cases) {
    EXPECT_EQ(dos_.CreateNew(c.dos_name).error(), c.expected) << c.dos_name;
  }
  // A refused CreateNew must leave the contents alone; an open that truncated first and checked
  // afterwards would fail here.
  EXPECT_EQ(dir_.ReadText("VELBOR.log"), "old log");
  EXPECT_EQ(dir_.ReadText("Work/SFUSERS.DAT"), "records");

  DosResult<DosFile> file = dos_.CreateNew("Work\\Fresh.Log");
  ASSERT_TRUE(file.ok()) << DosCode(file.error());
  ASSERT_TRUE(file.value().Write(Bytes("line")).ok());
  EXPECT_EQ(Listing("Work"), (std::vector<std::string>{"Fresh.Log", "SFUSERS.DAT"}));
  // The file made just above counts at once, in another case and while its handle is still open.
  EXPECT_EQ(dos_.CreateNew("WORK\\fresh.log").error(), DosError::kFileExists);
  EXPECT_EQ(dir_.ReadText("Work/Fresh.Log"), "line");
}

// What a handle reads from its start.
std::string Content(DosFile& file) {
  // Larger than any content these tests read back; the longest, "old velbor.log", has 14 bytes.
  std::vector<std::uint8_t> buffer(64);
  if (file.Seek(0) != DosError::kNone) return "seek failed";
  DosResult<std::size_t> got = file.Read(buffer);
  if (!got.ok()) return "error " + std::to_string(DosCode(got.error()));
  // Only the bytes actually read are kept, since the rest of the buffer is zeros and would spoil
  // the comparison.
  return std::string(buffer.begin(), buffer.begin() + static_cast<long>(got.value()));
}

TEST(CaseVariants, every_operation_reaches_the_first_variant_in_byte_order_and_only_it) {
  // The lower-case name is written first in each set but never sorts first, so neither creation
  // order nor an exact match can pass for the byte-order rule. The winners are VELBOR.LOG,
  // Velbor.log and VELBOR.LOG.
  const std::vector<std::vector<std::string>> variant_sets = {
      {"velbor.log", "VELBOR.LOG"},
      {"velbor.log", "Velbor.log"},
      {"velbor.log", "Velbor.log", "VELBOR.LOG"},
  };
  for (const std::vector<std::string>& variants : variant_sets) {
    test::TempDir dir;
    for (const std::string& name : variants) dir.WriteText(name, "old " + name);
    // std::string compares byte by byte, which is the order the lookup has to follow: 'V' (0x56)
    // before 'v' (0x76), then 'E' (0x45) before 'e' (0x65).
    const std::string first = *std::min_element(variants.begin(), variants.end());
    DosFileSystem dos(dir.path());
    // Run after the create and again after the delete, so that a truncation or removal reaching a
    // second variant is caught at the step that did it.
    const auto others_untouched = [&] {
      for (const std::string& name : variants) {
        if (name != first) {
          EXPECT_EQ(dir.ReadText(name), "old " + name) << first;
        }
      }
    };

    for (const std::string_view spelling : {"velbor.log", "Velbor.log", "VELBOR.Log"}) {
      DosResult<DosFile> opened = dos.Open(spelling, kReadWrite);
      ASSERT_TRUE(opened.ok()) << spelling;
      EXPECT_EQ(Content(opened.value()), "old " + first) << spelling;
      EXPECT_EQ(dos.CreateNew(spelling).error(), DosError::kFileExists) << spelling;
    }
    DosResult<DosFile> created = dos.Create("Velbor.log");
    ASSERT_TRUE(created.ok());
    ASSERT_TRUE(created.value().Write(Bytes("new")).ok());
    EXPECT_EQ(dir.ReadText(first), "new");
    others_untouched();

    ASSERT_EQ(dos.Delete("VELBOR.Log"), DosError::kNone);
    EXPECT_FALSE(dir.Exists(first));
    others_untouched();
  }
}

TEST_F(OpenCreateTest, opened_to_write_at_the_end_every_write_lands_there_whatever_the_position) {
  DosResult<DosFile> opened = dos_.Open("velbor.LOG", kReadWrite, WritePlacement::kAtEnd);
  ASSERT_TRUE(opened.ok()) << DosCode(opened.error());
  DosResult<DosFile> created = dos_.CreateNew("new.log", WritePlacement::kAtEnd);
  ASSERT_TRUE(created.ok()) << DosCode(created.error());
  // Without placement at the end, "|one" over "old log" would give "|onelog", and after the seek
  // "|two" would give "|twolog". Both ways of getting a handle go through the same steps.
  for (DosFile* file : {&opened.value(), &created.value()}) {
    ASSERT_TRUE(file->Write(Bytes("|one")).ok());
    ASSERT_EQ(file->Seek(0), DosError::kNone);
    ASSERT_TRUE(file->Write(Bytes("|two")).ok());
  }
  EXPECT_EQ(dir_.ReadText("VELBOR.log"), "old log|one|two");
  EXPECT_EQ(dir_.ReadText("new.log"), "|one|two");
}

TEST_F(OpenCreateTest, delete_removes_the_file_found_case_blind_and_nothing_else) {
  struct DeleteCase {
    std::string_view dos_name;
    DosError expected;
  };
  // The order of the rows matters: the fifth deletes the file, and the sixth asks for it in
  // another spelling to show that it is gone.
  const DeleteCase cases[] = {
      {"missing.log", DosError::kFileNotFound}, {"missing\\x.log", DosError::kPathNotFound},
      {"work", DosError::kAccessDenied},        {"q:x.log", DosError::kInvalidDrive},
      {"WORK\\sfusers.dat", DosError::kNone},   {"work\\SFUSERS.DAT", DosError::kFileNotFound},
  };
  for (const DeleteCase& c : cases) {
    EXPECT_EQ(dos_.Delete(c.dos_name), c.expected) << c.dos_name;
  }
  // Also proves that "Work" survived, so the empty listing on the next line means an empty
  // directory and not a missing one.
  EXPECT_EQ(Listing(""), (std::vector<std::string>{"VELBOR.log", "Work"}));
  EXPECT_TRUE(Listing("Work").empty());
}

// A probe and the open behind it are one step: the open takes the file the probe reached, as it
// stands under that name when the open comes, and makes every check of Open.
TEST_F(OpenCreateTest, open_after_a_probe_takes_the_file_the_probe_reached) {
  namespace fs = std::filesystem;
  struct ProbedCase {
    const char* what;
    std::function<void(test::TempDir&)> meanwhile;  // between the probe and the open
    std::string reached;                            // what the open reads, or "error N"
  };
  // "VELBOR.LOG" sorts before "VELBOR.log", so a second lookup would read "variant"; getting "old
  // log" shows that the open keeps the probe's choice. The rename rows show that this choice is a
  // name and not a file identity: the moved file is not followed, and its replacement is opened.
  const ProbedCase cases[] = {
      {"nothing", [](test::TempDir&) {}, "old log"},
      {"a variant made that sorts first",
       [](test::TempDir& d) { d.WriteText("VELBOR.LOG", "variant"); }, "old log"},
      {"the file removed", [](test::TempDir& d) { fs::remove(d.Join("VELBOR.log")); },
       test::ErrorText(DosError::kFileNotFound)},
      {"the file renamed away",
       [](test::TempDir& d) { fs::rename(d.Join("VELBOR.log"), d.Join("old.log")); },
       test::ErrorText(DosError::kFileNotFound)},
      {"another file moved in under its name",
       [](test::TempDir& d) {
         // Written under another name and then renamed over the old one, so that a different file
         // stands there, not the probed file with new contents.
         d.WriteText("new.log", "new log");
         fs::rename(d.Join("new.log"), d.Join("VELBOR.log"));
       },
       "new log"},
  };
  for (const ProbedCase& c : cases) {
    test::TempDir dir;
    dir.WriteText("VELBOR.log", "old log");
    DosFileSystem dos(dir.path());
    ProbedFile found;
    ASSERT_EQ(dos.Probe("velbor.LOG", &found), DosError::kNone) << c.what;
    c.meanwhile(dir);
    DosResult<DosFile> opened =
        dos.Open(found, OpenMode::Of(Access::kRead, Sharing::kCompatibility));
    std::string reached = opened.ok() ? "" : test::ErrorText(opened.error());
    if (opened.ok()) {
      std::vector<std::uint8_t> buffer(16);
      const DosResult<std::size_t> read = opened.value().Read(buffer);
      ASSERT_TRUE(read.ok()) << c.what;
      reached.assign(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(read.value()));
    }
    EXPECT_EQ(reached, c.reached) << c.what;
  }
}

TEST_F(OpenCreateTest, open_after_a_probe_makes_the_checks_of_open) {
  ProbedFile missing;
  ASSERT_EQ(dos_.Probe("missing.log", &missing), DosError::kFileNotFound);
  EXPECT_EQ(dos_.Open(missing, kReadWrite).error(), DosError::kFileNotFound)
      << "a probe that found nothing opens nothing";

  ProbedFile found;
  ASSERT_EQ(dos_.Probe("velbor.log", &found), DosError::kNone);
  EXPECT_EQ(dos_.Open(found, OpenMode{0x03}).error(), DosError::kAccessDenied) << "access 3";
  // The same probe result serves several opens in this test, and each applies its own mode. Read
  // access with deny-none also lets this handle stay open beside the deny-write holder below.
  DosResult<DosFile> reading = dos_.Open(found, OpenMode::Of(Access::kRead, Sharing::kDenyNone));
  ASSERT_TRUE(reading.ok());
  EXPECT_EQ(reading.value().Write(Bytes("x")).error(), DosError::kAccessDenied);

  // Another holder that lets others only read.
  DosFileSystem node(dir_.path());
  // The result has to stay in scope: its deny-write sharing is what the next open runs into.
  DosResult<DosFile> held =
      node.Open("VELBOR.log", OpenMode::Of(Access::kRead, Sharing::kDenyWrite));
  ASSERT_TRUE(held.ok());
  const DosResult<DosFile> refused = dos_.Open(found, kReadWrite, WritePlacement::kAtEnd);
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.error(), DosError::kAccessDenied);
  // The plain code reports only a denied access; the extended one names the other holder's sharing
  // as the cause, unlike the refusals tested earlier, where both codes agree.
  EXPECT_EQ(refused.extended_error(), DosError::kSharingViolation);
  EXPECT_EQ(dir_.ReadText("VELBOR.log"), "old log");
}

}  // namespace
}  // namespace velbor
