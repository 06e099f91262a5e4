// How the editor stops: the operator declines, velbor.cfg too short or read-only, Ctrl-Break at
// the menu or in an entry, the keys ending.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <filesystem>

#include "editor/ensure_config_file.hpp"
#include "editor_fixture.hpp"

namespace velbor::test {
namespace {

using namespace velbor::editor;

bool EndsWith(const std::string& text, std::string_view end) {
  return text.ends_with(end);
}

// Each answer gets a directory with no velbor.cfg, which is what brings the dialog up. The dialog
// is the fourth window; the runs here that skip it stop with three.
TEST_F(EditorTest, declining_halts_with_1_and_writes_nothing) {
  for (const char* answer : {"n\r", "N\r", "no\r"}) {
    TempDir dir;
    EditorHarness harness(dir.path());
    const EditorRun run = harness.RunWhole({answer});
    EXPECT_EQ(run.exit_code, 1) << answer;
    EXPECT_TRUE(EndsWith(run.transcript, "\n Program Halting... \n")) << run.transcript;
    EXPECT_TRUE(std::filesystem::is_empty(dir.path())) << answer;
    EXPECT_EQ(harness.kit.open_windows(), 4);  // the windows stay
    EXPECT_EQ(harness.Text(8, 6, 20), " Program Halting... ");
  }
}

// Opening and reading fail separately: a file of no bytes opens, so the dialog is skipped, but no
// record can be read from it. The q is not reached, and the file stays empty instead of being
// filled with defaults.
TEST_F(EditorTest, empty_file_opens_so_no_dialog_and_the_first_read_stops_with_100) {
  dir_.WriteText("velbor.cfg", "");
  const EditorRun run = harness_.RunWhole({"q"});
  EXPECT_EQ(run.exit_code, 100);
  EXPECT_EQ(run.transcript, "Runtime error 100 reading velbor.cfg\n");
  EXPECT_EQ(AreaText(1).substr(0, 36), "Runtime error 100 reading velbor.cfg");
  EXPECT_EQ(harness_.kit.open_windows(), 3);
  EXPECT_EQ(dir_.ReadText("velbor.cfg"), "");
}

// Makes a file read-only for every user, root too: the immutable attribute where the file system
// has it, else the permission bits (which bind all but root).
class ReadOnlyFile {
 public:
  // The file must exist already. FS_IOC_SETFLAGS replaces the whole set of flags, so the present
  // ones are read first and the new bit is added. Setting it needs a privilege ordinary users
  // lack, and for them the permission bits take over.
  explicit ReadOnlyFile(std::string path) : path_(std::move(path)) {
    const int fd = open(path_.c_str(), O_RDONLY);
    int flags = 0;
    if (fd >= 0 && ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0) {
      flags |= FS_IMMUTABLE_FL;
      immutable_ = ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    if (fd >= 0) close(fd);
    // Root writes past permission bits, so for root without the attribute both members stay false
    // and the caller has to skip its test.
    if (!immutable_ && geteuid() != 0) {
      std::filesystem::permissions(path_, std::filesystem::perms::owner_read |
                                              std::filesystem::perms::group_read |
                                              std::filesystem::perms::others_read);
      by_permissions_ = true;
    }
  }
  // An immutable file cannot be deleted, even by root, so the attribute has to go before the
  // directory is cleared. Changed permission bits need no undoing, since deleting depends on those
  // of the directory.
  ~ReadOnlyFile() {
    if (!immutable_) return;
    const int fd = open(path_.c_str(), O_RDONLY);
    int flags = 0;
    if (fd >= 0 && ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0) {
      flags &= ~FS_IMMUTABLE_FL;
      ioctl(fd, FS_IOC_SETFLAGS, &flags);
    }
    if (fd >= 0) close(fd);
  }
  bool read_only() const { return immutable_ || by_permissions_; }

 private:
  std::string path_;
  bool immutable_ = false;
  bool by_permissions_ = false;
};

TEST_F(EditorTest, read_only_file_counts_as_missing_and_yes_stops_with_5) {
  ConfigRecord record;
  record.ratio_level = 6;
  WriteConfig(record);
  // Made after WriteConfig, which could not write the file otherwise, and destroyed before the
  // fixture's directory.
  ReadOnlyFile read_only(dir_.Join("velbor.cfg"));
  if (!read_only.read_only()) {
    GTEST_SKIP() << "running as root on a file system without the immutable attribute: nothing "
                    "can make velbor.cfg read-only here";
  }
  const EditorRun run = harness_.RunWhole({"y\r"});
  EXPECT_EQ(run.exit_code, 5) << run.transcript;
  EXPECT_EQ(harness_.Text(6, 6, 27), " Velbor.Cfg File Not Found ");
  EXPECT_TRUE(EndsWith(run.transcript, "Y/N? y\nRuntime error 5 creating velbor.cfg\n"))
      << run.transcript;
  EXPECT_EQ(harness_.kit.open_windows(), 4);
  EXPECT_EQ(ConfigOnDisk(), ConfigFileBytes(record));
}

TEST_F(EditorTest, ctrl_break_at_the_menu_stops_with_255_leaving_the_last_save) {
  struct Case {
    const char* name;
    std::vector<std::string> keys;
    std::int16_t level1;  // in the file afterwards
  };
  // The first step saves level 7 in every case. A line without its Enter is dropped: b12 leaves
  // the second level at its default, and a9 leaves the first at 7.
  const Case cases[] = {
      {"ctrl_c_at_the_menu", {"a7\r", "\x03"}, 7},
      {"keys_end_at_the_menu", {"a7\r"}, 7},
      {"ctrl_c_in_an_entry", {"a7\r", "b12\x03"}, 7},
      {"keys_end_in_an_entry", {"a7\r", "a9"}, 7},
  };
  for (const Case& c : cases) {
    TempDir dir;
    dir.WriteFile("velbor.cfg", ConfigFileBytes(ConfigRecord{}));
    EditorHarness harness(dir.path());
    const EditorRun run = harness.RunWhole(c.keys);
    EXPECT_EQ(run.exit_code, 255) << c.name;
    EXPECT_TRUE(EndsWith(run.transcript, "^C\n")) << c.name << ": " << run.transcript;
    ConfigRecord expected;
    expected.unaffected_level1 = c.level1;
    EXPECT_EQ(dir.ReadFile("velbor.cfg"), ConfigFileBytes(expected)) << c.name;
    EXPECT_EQ(harness.kit.open_windows(), 3) << c.name;
  }
}

// A signal in one of the chime's waits ends it there, and the program: no later tone starts, the
// one sounding stops, and the editing window never opens.
TEST_F(EditorTest, signal_break_in_the_chime_ends_it_and_the_program_at_once) {
  struct Case {
    const char* name;
    long long raised_at_ms;  // slept in all when the signal comes, at the end of that wait
    std::vector<Tone> tones;
  };
  const Case cases[] = {
      {"before_the_tones", 500, {}},
      {"in_the_first_tone", 650, {{900, 500, 150}}},
      {"in_the_last_tone", 950, {{900, 500, 150}, {950, 650, 150}, {1000, 800, 150}}},
  };
  for (const Case& c : cases) {
    TempDir dir;
    dir.WriteFile("velbor.cfg", ConfigFileBytes(ConfigRecord{}));
    EditorHarness harness(dir.path());
    harness.clock.on_sleep = [&](long long slept_ms) {
      if (slept_ms == c.raised_at_ms) harness.break_flag.Raise();
    };
    const EditorRun run = harness.RunWhole({"q"});
    EXPECT_EQ(run.exit_code, 255) << c.name;
    EXPECT_EQ(run.transcript, "^C\n") << c.name;
    EXPECT_EQ(harness.clock.slept_ms(), c.raised_at_ms) << c.name;
    EXPECT_EQ(harness.speaker.tones, c.tones) << c.name;
    EXPECT_FALSE(harness.speaker.sounding()) << c.name;
    EXPECT_EQ(harness.kit.open_windows(), 2) << c.name << ": header and body, no editing window";
  }
}

}  // namespace
}  // namespace velbor::test
