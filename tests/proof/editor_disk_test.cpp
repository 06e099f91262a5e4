// velborcf with a read-only velbor.cfg (a read-only bind mount, which binds root too) and on a full
// file system: each run stops with its message and its DOS code and leaves velbor.cfg as it was,
// and no run leaves behind a velbor.cfg that would stop every later run.
#include <gtest/gtest.h>

#include <string>

#include "config/config_record.hpp"
#include "editor/ensure_config_file.hpp"
#include "support/board_files.hpp"
#include "support/editor_harness.hpp"
#include "support/temp_dir.hpp"
#include "support/test_mounts.hpp"

namespace velbor::test {
namespace {

using namespace velbor::editor;

ConfigRecord Edited() {
  ConfigRecord record;
  record.ratio_level = 6;
  record.work_path = "c:\\board";
  return record;
}

TEST(EditorDisk, read_only_config_leads_into_the_dialog_and_stops_as_answered) {
  struct Case {
    const char* answer;
    int exit_code;
    const char* transcript_end;
  };
  const Case cases[] = {
      {"y\r", 5, "Y/N? y\nRuntime error 5 creating velbor.cfg\n"},
      {"n\r", 1, "Y/N? n\n Program Halting... \n"},
  };
  for (const Case& c : cases) {
    TempDir dir;
    dir.WriteFile("velbor.cfg", ConfigFileBytes(Edited()));
    TestMounts mounts;
    if (const std::string why = mounts.ReadOnly(dir.Join("velbor.cfg")); !why.empty()) {
      GTEST_SKIP() << why;
    }
    EditorHarness harness(dir.path());
    const EditorRun run = harness.RunWhole({c.answer});
    EXPECT_EQ(run.exit_code, c.exit_code) << c.answer;
    EXPECT_TRUE(run.transcript.ends_with(c.transcript_end)) << run.transcript;
    EXPECT_NE(run.transcript.find(" Velbor.Cfg File Not Found "), std::string::npos)
        << run.transcript;
    EXPECT_EQ(run.transcript.find(" File Created "), std::string::npos) << run.transcript;
    EXPECT_EQ(dir.ReadFile("velbor.cfg"), ConfigFileBytes(Edited())) << c.answer;
  }
}

// The start directory on a disk of its own, to be filled to its last byte.
class FullStart : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!disk_.unavailable().empty()) GTEST_SKIP() << disk_.unavailable();
  }
  std::string Start() const { return dir_.Join("mnt"); }

  TempDir dir_;
  SmallDisk disk_{Start(), 64};
};

TEST_F(FullStart, saves_into_an_existing_config_still_land) {
  dir_.WriteFile("mnt/velbor.cfg", ConfigFileBytes(ConfigRecord{}));
  disk_.Fill();
  EditorHarness harness(Start());
  const EditorRun run = harness.RunWhole({"f6\r", "q"});
  EXPECT_EQ(run.exit_code, 0) << run.transcript;
  ConfigRecord expected;
  expected.ratio_level = 6;
  EXPECT_EQ(dir_.ReadFile("mnt/velbor.cfg"), ConfigFileBytes(expected));
}

TEST_F(FullStart, config_that_finds_no_room_stops_with_101_and_is_not_left_empty) {
  disk_.Fill();
  EditorHarness harness(Start());
  const EditorRun run = harness.RunWhole({"y\r"});
  EXPECT_EQ(run.exit_code, 101) << run.transcript;
  EXPECT_TRUE(run.transcript.ends_with("Y/N? y\nRuntime error 101 creating velbor.cfg\n"))
      << run.transcript;
  // An empty velbor.cfg would open: every later run of either program would stop with 100.
  EXPECT_FALSE(dir_.Exists("mnt/velbor.cfg"))
      << "left " << dir_.ReadText("mnt/velbor.cfg").size() << " bytes";
}

}  // namespace
}  // namespace velbor::test
