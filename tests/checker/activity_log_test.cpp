// velbor.log byte for byte.
#include "checker/activity_log.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "clock/virtual_clock.hpp"
#include "support/board_fixture.hpp"
#include "support/checker_harness.hpp"
#include "support/special_files.hpp"

namespace velbor::test {
namespace {

using namespace velbor::checker;

// The header line spelled out, here alone: the other tests take it from the code that writes it.
constexpr const char* kHeader = "******************************************************* \r\n";

UserRecord RecordOf(const UserSpec& user) {
  UserRecord record;
  const auto bytes = MakeUserRecord(user, 0);
  std::copy(bytes.begin(), bytes.end(), record.bytes().begin());
  return record;
}

struct DateCase {
  DosDate date;
  const char* text;
};

TEST(DateText, names_weekday_and_month_without_leading_zeros) {
  const DateCase cases[] = {
      {{1991, 3, 15, 5}, "Friday March 15, 1991"},
      {{1991, 1, 6, 0}, "Sunday January 6, 1991"},
      {{2026, 12, 21, 1}, "Monday December 21, 2026"},
      {{1999, 9, 1, 3}, "Wednesday September 1, 1999"},
      {{2000, 2, 29, 2}, "Tuesday February 29, 2000"},
      {{1992, 7, 4, 6}, "Saturday July 4, 1992"},
      {{1993, 11, 25, 4}, "Thursday November 25, 1993"},
  };
  for (const auto& c : cases) {
    VirtualClock clock(c.date, 0);
    EXPECT_EQ(DateText(clock), c.text);
  }
}

class LogTest : public ::testing::Test {
 protected:
  LogTest() { dir_.MakeDir("work"); }
  CheckerRun Do(const std::function<void(ActivityLog&)>& body) {
    return harness_.Run([&](DosFileSystem& dos, Console& console) {
      ActivityLog log(dos, console, harness_.clock);
      body(log);
      return 0;
    });
  }
  std::string LogText() const { return dir_.ReadText("work/velbor.log"); }

  TempDir dir_;
  CheckerHarness harness_{dir_.Join("work")};
};

TEST_F(LogTest, header_creates_missing_log_with_message_and_200ms_pause) {
  const CheckerRun run = Do([](ActivityLog& log) { log.WriteLogHeader(); });
  EXPECT_EQ(run.transcript, "Created Velbor.log\n");
  EXPECT_EQ(harness_.clock.sleeps_ms(), std::vector<long long>{200});
  EXPECT_EQ(LogText(), std::string(kHeader) + "Friday March 15, 1991\r\n");
}

TEST_F(LogTest, header_appends_silently_to_existing_log) {
  dir_.WriteText("work/velbor.log", "old line\r\n");
  const CheckerRun run = Do([](ActivityLog& log) { log.WriteLogHeader(); });
  EXPECT_EQ(run.transcript, "");
  EXPECT_TRUE(harness_.clock.sleeps_ms().empty());
  EXPECT_EQ(LogText(), std::string("old line\r\n") + kHeader + "Friday March 15, 1991\r\n");
}

TEST_F(LogTest, change_lines_follow_the_name_at_once_and_reach_one_file_in_any_spelling) {
  dir_.WriteText("work/VeLbOr.LoG", "");
  Do([](ActivityLog& log) {
    log.WriteLogHeader();
    UserRecord down = RecordOf({"Sam Spade", -9, 0, 0});
    log.LogChange(ChangeKind::kDowngrade, down);
    log.LogChange(ChangeKind::kUpgrade, RecordOf({"", 20, 0, 0}));
  });
  EXPECT_EQ(dir_.ReadText("work/VeLbOr.LoG"), std::string(kHeader) +
                                                  "Friday March 15, 1991\r\n"
                                                  "Sam Spade Was Downgraded to a..: -9\r\n"
                                                  " Was Upgraded to a..: 20\r\n");
  EXPECT_FALSE(dir_.Exists("work/velbor.log"));
  EXPECT_FALSE(dir_.Exists("work/Velbor.log"));
  EXPECT_FALSE(dir_.Exists("work/VELBOR.Log"));
}

TEST_F(LogTest, control_bytes_of_a_name_cannot_forge_cut_or_steer_the_log) {
  Do([](ActivityLog& log) {
    log.WriteLogHeader();
    log.LogChange(
        ChangeKind::kDowngrade,
        RecordOf({"Eve 9\r\nBob Was Upgraded to a..: 99\x1A\x1b[2J\x7F\x80\xE9", 9, 0, 0}));
    log.LogChange(ChangeKind::kUpgrade, RecordOf({"Next", 20, 0, 0}));
  });
  EXPECT_EQ(LogText(),
            std::string(kHeader) +
                "Friday March 15, 1991\r\n"
                "Eve 9??Bob Was Upgraded to a..: 99??[2J?\x80\xE9 Was Downgraded to a..: 9\r\n"
                "Next Was Upgraded to a..: 20\r\n");
}

TEST_F(LogTest, change_line_recreates_a_removed_log_silently) {
  const CheckerRun run = Do([&](ActivityLog& log) {
    log.WriteLogHeader();
    std::filesystem::remove(dir_.Join("work/velbor.log"));
    log.LogChange(ChangeKind::kDowngrade, RecordOf({"Gone", 9, 0, 0}));
  });
  EXPECT_EQ(run.transcript, "Created Velbor.log\n");  // from the header only
  // A new file takes the spelling of the operation that made it.
  EXPECT_EQ(dir_.ReadText("work/Velbor.log"), "Gone Was Downgraded to a..: 9\r\n");
}

struct EofCase {
  const char* what;
  std::size_t text_before_mark;  // bytes in front of the 0x1A
  std::size_t text_after_mark;   // bytes behind it
  bool cut;
};

void PrintTo(const EofCase& c, std::ostream* out) {
  *out << c.what;
}

class EofMarkTest : public LogTest, public ::testing::WithParamInterface<EofCase> {};

TEST_P(EofMarkTest, log_cut_at_eof_mark_only_in_last_128_bytes) {
  const EofCase& c = GetParam();
  std::string old(c.text_before_mark, 'a');
  old += '\x1A';
  old += std::string(c.text_after_mark, 'b');
  old += '\x1A';  // a second mark behind the first: the cut is at the first one in the window
  dir_.WriteText("work/velbor.log", old);
  Do([](ActivityLog& log) { log.LogChange(ChangeKind::kUpgrade, RecordOf({"U", 20, 0, 0})); });
  std::string kept = old;
  if (c.cut) {
    const std::size_t window_start = old.size() > 128 ? old.size() - 128 : 0;
    kept = old.substr(0, old.find('\x1A', window_start));
  }
  EXPECT_EQ(LogText(), kept + "U Was Upgraded to a..: 20\r\n");
}

INSTANTIATE_TEST_SUITE_P(Marks, EofMarkTest,
                         ::testing::Values(EofCase{"mark_in_short_file", 10, 5, true},
                                           EofCase{"mark_at_start_of_window", 40, 126, true},
                                           EofCase{"early_mark_outside_window_second_inside", 300,
                                                   200, true},
                                           EofCase{"mark_only_at_very_end", 500, 0, true}),
                         [](const auto& info) { return std::string(info.param.what); });

TEST_F(LogTest, line_left_open_by_a_killed_run_is_ended_before_new_lines) {
  // Shorter than the 128 bytes looked at for an end-of-file mark, and longer.
  for (const std::size_t earlier_lines : {0, 10}) {
    std::string old;
    for (std::size_t i = 0; i < earlier_lines; ++i) old += "Earlier Was Upgraded to a..: 20\r\n";
    old += "Whole Was Downgraded to a..: 9\r\nTorn Was Dow";
    dir_.WriteText("work/velbor.log", old);
    Do([](ActivityLog& log) {
      log.LogChange(ChangeKind::kUpgrade, RecordOf({"Next", 20, 0, 0}));
      log.WriteLogHeader();
    });
    EXPECT_EQ(LogText(),
              old + "\r\nNext Was Upgraded to a..: 20\r\n" + kHeader + "Friday March 15, 1991\r\n")
        << earlier_lines;
  }
}

TEST_F(LogTest, mark_earlier_than_last_128_bytes_stays) {
  std::string old = "head\x1A" + std::string(200, 'x') + "\r\n";
  dir_.WriteText("work/velbor.log", old);
  Do([](ActivityLog& log) { log.WriteLogHeader(); });
  EXPECT_EQ(LogText(), old + kHeader + "Friday March 15, 1991\r\n");
}

TEST_F(LogTest, log_that_cannot_be_created_stops_with_its_dos_code) {
  dir_.MakeDir("work/velbor.log");  // a directory where the file should be
  const CheckerRun run = Do([](ActivityLog& log) { log.WriteLogHeader(); });
  EXPECT_EQ(run.exit_code, 5);
  EXPECT_EQ(run.transcript.rfind("Runtime error 5 ", 0), 0u) << run.transcript;
}

// What another program may do to the log between two change lines of a run, and what the second
// line then makes of it. A line follows the one before it at the end this run left, read back in
// one look at the tail; whatever else it finds is looked at in full, so that the log comes out as
// if every line had been looked at in full.
struct BetweenLines {
  const char* what;
  std::function<void(TempDir&, std::vector<DosFile>&)> meddle;  // with work/velbor.log
  std::string log;                  // the log afterwards; empty when the run stops
  std::string report = {};          // the run's last line when it stops
  const char* name = "velbor.log";  // the spelling the log then has
};

constexpr std::string_view kOld = "old\r\n";
constexpr std::string_view kFirst = "First Was Downgraded to a..: 9\r\n";
constexpr std::string_view kSecond = "Second Was Downgraded to a..: 9\r\n";

std::string LogAfterFirst() {
  return std::string(kOld) + kHeader + "Friday March 15, 1991\r\n" + std::string(kFirst);
}

void Append(TempDir& dir, std::string_view bytes) {
  std::ofstream(dir.Join("work/velbor.log"), std::ios::binary | std::ios::app) << bytes;
}

// The log replaced by one of `text`, made beside it and moved in, as an editor saves it.
void Replace(TempDir& dir, const std::string& text) {
  dir.WriteText("work/new.log", text);
  std::filesystem::rename(dir.Join("work/new.log"), dir.Join("work/velbor.log"));
}

void ReplaceBy(TempDir& dir, SpecialFile kind) {
  std::filesystem::remove(dir.Join("work/velbor.log"));
  MakeSpecialFile(kind, dir.Join("work/velbor.log"));
}

// Another program's open of the log in a sharing mode, held through the second line.
void HoldLog(TempDir& dir, std::vector<DosFile>& held, Access access, Sharing sharing) {
  DosFileSystem node(dir.Join("work"));
  auto opened = node.Open("velbor.log", OpenMode::Of(access, sharing));
  ASSERT_TRUE(opened.ok());
  held.push_back(std::move(opened.value()));
}

TEST(LogBetweenLines, each_change_is_met_as_a_full_look_would_meet_it) {
  using Held = std::vector<DosFile>;
  const std::string first = LogAfterFirst();
  const std::string second(kSecond);
  const std::string same_length = std::string(first.size() - 2, 'r') + "\r\n";
  std::string marked = first;
  marked.replace(marked.size() - 2, 2, "\x1A\x1A");
  const BetweenLines cases[] = {
      {"nothing", [](TempDir&, Held&) {}, first + second},
      {"a whole line appended", [](TempDir& d, Held&) { Append(d, "Other\r\n"); },
       first + "Other\r\n" + second},
      {"a line left open", [](TempDir& d, Held&) { Append(d, "Torn"); },
       first + "Torn\r\n" + second},
      {"an end-of-file mark appended", [](TempDir& d, Held&) { Append(d, "\x1A"); },
       first + second},
      // The text in front of a mark is followed at once.
      {"a mark over the line end, the length kept", [&](TempDir& d, Held&) { Replace(d, marked); },
       first.substr(0, first.size() - 2) + second},
      {"cut shorter",
       [](TempDir& d, Held&) { std::filesystem::resize_file(d.Join("work/velbor.log"), 5); },
       std::string(kOld) + second},
      {"emptied",
       [](TempDir& d, Held&) { std::filesystem::resize_file(d.Join("work/velbor.log"), 0); },
       second},
      {"replaced by another of the same length",
       [&](TempDir& d, Held&) { Replace(d, same_length); }, same_length + second},
      {"removed",
       [](TempDir& d, Held&) { std::filesystem::remove(d.Join("work/velbor.log")); },
       second,
       {},
       "Velbor.log"},
      {"held by a program that lets others only read",
       [](TempDir& d, Held& held) { HoldLog(d, held, Access::kRead, Sharing::kDenyWrite); }, "",
       "Runtime error 5 opening Velbor.log"},
      {"held by a program that lets no one read",
       [](TempDir& d, Held& held) { HoldLog(d, held, Access::kReadWrite, Sharing::kDenyRead); }, "",
       "Runtime error 5 opening Velbor.log"},
      {"replaced by a named pipe", [](TempDir& d, Held&) { ReplaceBy(d, SpecialFile::kFifo); }, "",
       "Runtime error 5 opening Velbor.log: a FIFO (named pipe), not a regular file"},
      {"replaced by a directory", [](TempDir& d, Held&) { ReplaceBy(d, SpecialFile::kDirectory); },
       "", "Runtime error 5 opening Velbor.log: a directory, not a regular file"},
  };
  for (const BetweenLines& c : cases) {
    TempDir dir;
    dir.MakeDir("work");
    dir.WriteText("work/velbor.log", kOld);
    CheckerHarness harness(dir.Join("work"));
    Held held;
    const CheckerRun run = harness.Run([&](DosFileSystem& dos, Console& console) {
      ActivityLog log(dos, console, harness.clock);
      // What the pass does when a line cannot be written: shown before the report.
      const auto take_back = [&] {
        console.WriteLn("taken back");
        return std::string("record 1 taken back");
      };
      log.WriteLogHeader();
      log.LogChange(ChangeKind::kDowngrade, RecordOf({"First", 9, 0, 0}), take_back);
      c.meddle(dir, held);
      log.LogChange(ChangeKind::kDowngrade, RecordOf({"Second", 9, 0, 0}), take_back);
      return 0;
    });
    if (!c.report.empty()) {
      EXPECT_EQ(run.exit_code, 5) << c.what;
      EXPECT_EQ(run.transcript, "taken back\n" + c.report + "\n") << c.what;
      continue;
    }
    EXPECT_EQ(run.exit_code, 0) << c.what << ": " << run.transcript;
    EXPECT_EQ(run.transcript, "") << c.what;
    EXPECT_EQ(dir.ReadText(std::string("work/") + c.name), c.log) << c.what;
  }
}

}  // namespace
}  // namespace velbor::test
