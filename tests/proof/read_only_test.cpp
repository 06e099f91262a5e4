// velbor with a read-only user file, log, work directory or velbor.cfg (each a read-only bind
// mount, as root may write whatever the permission bits say): each run stops with its message
// and its DOS code, changes no record and logs nothing that did not happen.
#include <gtest/gtest.h>

#include "proof/disk_board.hpp"
#include "support/checker_harness.hpp"

namespace velbor::test {
namespace {

struct ReadOnlyCase {
  const char* what;
  const char* read_only;  // relative to the start directory
  int exit_code;
  const char* transcript;
  bool has_log;
  bool header_logged;
};

void PrintTo(const ReadOnlyCase& c, std::ostream* out) {
  *out << c.what;
}

class ReadOnlyFile : public DiskBoard, public ::testing::WithParamInterface<ReadOnlyCase> {};

TEST_P(ReadOnlyFile, stops_with_its_message_and_code_and_changes_nothing) {
  const ReadOnlyCase& c = GetParam();
  const std::string old_log = c.has_log ? "earlier run\r\n" : "";
  LayOutWork(c.has_log ? &old_log : nullptr);
  TestMounts mounts;
  if (const std::string why = mounts.ReadOnly(dir_.Join(c.read_only)); !why.empty()) {
    GTEST_SKIP() << why;
  }
  CheckerHarness harness(dir_.path());
  const CheckerRun run = harness.Run();
  EXPECT_EQ(run.exit_code, c.exit_code);
  EXPECT_EQ(run.transcript, c.transcript);
  EXPECT_EQ(Users(), proof_.before);
  EXPECT_EQ(dir_.Exists("mnt/work/velbor.log"), c.has_log);
  EXPECT_EQ(Log(), c.header_logged ? old_log + HeaderLines(kHarnessDate) : old_log);
}

INSTANTIATE_TEST_SUITE_P(
    Files, ReadOnlyFile,
    ::testing::Values(
        // Access denied is what a holder answers too: waited out for 10 s, then reported.
        ReadOnlyCase{"user_file", "mnt/work/SFUSERS.DAT", 1,
                     "Unable to Open SFUSERS.Dat - File In Use\n", true, true},
        ReadOnlyCase{"log", "mnt/work/velbor.log", 5, "Runtime error 5 creating velbor.log\n", true,
                     false},
        ReadOnlyCase{"work_directory_without_a_log", "mnt/work", 5,
                     "Runtime error 5 creating velbor.log\n", false, false},
        // The checker opens its configuration for reading and writing, as the editor does.
        ReadOnlyCase{"config", "velbor.cfg", 5, "Runtime error 5 opening velbor.cfg\n", true,
                     false}),
    [](const auto& info) { return std::string(info.param.what); });

}  // namespace
}  // namespace velbor::test
