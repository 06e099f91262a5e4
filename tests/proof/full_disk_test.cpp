// velbor on a work path whose file system is full: the run stops with 101 and says what it could
// not write; the log keeps only whole lines, and the user file holds only changes that are
// logged: the one whose line met the full disk is taken back before the report (which names the
// log).
#include <gtest/gtest.h>

#include "proof/disk_board.hpp"
#include "support/checker_harness.hpp"

namespace velbor::test {
namespace {

constexpr std::size_t kPage = 4096;            // tmpfs gives space page by page
constexpr std::size_t kHeaderBytes = 58 + 23;  // the two header lines with CR LF

TEST_F(DiskBoard, full_disk_before_the_header_stops_with_101_and_logs_nothing) {
  struct Case {
    const char* what;
    const char* log;  // nullptr: no log yet
    const char* transcript;
  };
  const std::string full_page(kPage, 'x');
  const Case cases[] = {
      {"no log: created, then the header finds no room", nullptr,
       "Created Velbor.log\nRuntime error 101 writing velbor.log\n"},
      {"log filling its last page", full_page.c_str(), "Runtime error 101 writing velbor.log\n"},
  };
  for (const Case& c : cases) {
    const std::string log = c.log != nullptr ? c.log : "";
    const SmallDisk disk = WorkDisk();
    if (!disk.unavailable().empty()) GTEST_SKIP() << disk.unavailable();
    LayOutWork(c.log != nullptr ? &log : nullptr);
    disk.Fill();
    CheckerHarness harness(dir_.path());
    const CheckerRun run = harness.Run();
    EXPECT_EQ(run.exit_code, 101) << c.what;
    EXPECT_EQ(run.transcript, c.transcript) << c.what;
    EXPECT_EQ(Log(), log) << c.what;
    EXPECT_EQ(Users(), proof_.before) << c.what;
  }
}

// The log has room for the header and lines; the undo file has none for the first change's line:
// no record is changed and nothing is logged but the header.
TEST_F(DiskBoard, full_disk_at_the_first_undo_line_stops_with_101_and_changes_nothing) {
  const std::string old_log = std::string(kPage - kHeaderBytes - 302, 'o') + "\r\n";
  const std::string header = "velbor undo: an earlier run\r\n";
  const std::string change = "change 1 30 9 ";
  const std::string full_undo =
      header + change + std::string(kPage - header.size() - change.size() - 2, 'x') + "\r\n";
  for (const std::string* undo : {static_cast<const std::string*>(nullptr), &full_undo}) {
    const std::string what = undo != nullptr ? "an undo file filling its last page" : "none yet";
    const SmallDisk disk = WorkDisk();
    if (!disk.unavailable().empty()) GTEST_SKIP() << disk.unavailable();
    LayOutWork(&old_log);
    if (undo != nullptr) dir_.WriteText("mnt/work/VELBOR.UND", *undo);
    disk.Fill();
    CheckerHarness harness(dir_.path());
    const CheckerRun run = harness.Run();
    EXPECT_EQ(run.exit_code, 101) << what;
    EXPECT_TRUE(run.transcript.ends_with("Runtime error 101 writing VELBOR.UND\n"))
        << what << ": " << run.transcript;
    EXPECT_EQ(Users(), proof_.before) << what;
    EXPECT_EQ(Log(), old_log + HeaderLines(kHarnessDate)) << what;
    EXPECT_EQ(dir_.Exists("mnt/work/VELBOR.UND"), undo != nullptr) << what;
    if (undo != nullptr) {
      EXPECT_EQ(dir_.ReadText("mnt/work/VELBOR.UND"), *undo) << what;
    }
  }
}

TEST_F(DiskBoard, full_disk_during_the_pass_stops_with_101_and_leaves_whole_lines) {
  // The log's last page has room for part of the header, or for the header and a few change
  // lines; then the disk is full.
  for (std::size_t room : {kHeaderBytes - 1, kHeaderBytes, kHeaderBytes + 1, kHeaderBytes + 40,
                           kHeaderBytes + 100, kHeaderBytes + 333}) {
    // The old log ends its last line, so all of the room is for this run's lines.
    const std::string old = std::string(kPage - room - 2, 'o') + "\r\n";
    const SmallDisk disk = WorkDisk();
    if (!disk.unavailable().empty()) GTEST_SKIP() << disk.unavailable();
    LayOutWork(&old);
    LeaveUndoRoom();
    disk.Fill();
    CheckerHarness harness(dir_.path());
    const CheckerRun run = harness.Run();
    const std::string what = "room for " + std::to_string(room) + " bytes";
    EXPECT_EQ(run.exit_code, 101) << what;
    // The report is the run's last line and names the log, in the spelling of what it wrote.
    const std::size_t last_line = run.transcript.rfind('\n', run.transcript.size() - 2) + 1;
    const std::string report = run.transcript.substr(last_line);
    EXPECT_TRUE(report == "Runtime error 101 writing velbor.log\n" ||
                report == "Runtime error 101 writing Velbor.log\n" ||
                report == "Runtime error 101 writing VELBOR.Log\n")
        << what << ": " << report;
    const LogReading log = ReadLog(Log(), old, {std::string(kHarnessDate)});
    EXPECT_EQ(log.problem, "") << what;
    EXPECT_EQ(log.headers, room >= kHeaderBytes ? 1 : 0) << what;
    if (log.headers == 1) {
      EXPECT_TRUE(run.transcript.ends_with(" Not Logged - Change Taken Back \n" + report)) << what;
    }
    ExpectDiskMatchesLog(log, 0);
  }
}

}  // namespace
}  // namespace velbor::test
