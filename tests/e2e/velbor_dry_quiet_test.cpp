// The built velbor's dry run (-n) and quiet run (-q) on boards on disk: the dry run prints the
// lines the real run then logs and leaves every file as it was, also on a read-only board; the
// quiet run is silent from cron and on a terminal and says on standard error only what a sysop
// must hear: a record a node held, the error the run ends with.
#include <gtest/gtest.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

#include "checker/activity_log.hpp"
#include "checker/log_header.hpp"
#include "clock/clock.hpp"
#include "log_lines.hpp"
#include "support/board_fixture.hpp"
#include "support/peer_process.hpp"
#include "support/pty_screen.hpp"
#include "support/run_program.hpp"
#include "support/temp_dir.hpp"
#include "tree_snapshot.hpp"

namespace velbor::test {
namespace {

using namespace velbor::checker;
namespace fs = std::filesystem;

// Downgrades, an upgrade, an exempt user and a user left alone; a name with control bytes (the
// log writes them as '?') and an empty one.
const std::vector<UserSpec> kUsers = {
    {"Alice", 30, 10, 50}, {"Bob Leech", 30, 1, 21},         {"Carol", 9, 5, 5},
    {"Sysop", 5, 1, 500},  {"Esc\x1b[2JBel\x07", 30, 1, 99}, {"", 30, 0, 40},
    {"Dave", 9, 1, 11},
};
constexpr const char* kChangeLines =
    "Bob Leech Was Downgraded to a..: 9\n"
    "Carol Was Upgraded to a..: 20\n"
    "Esc?[2JBel? Was Downgraded to a..: 9\n"
    " Was Downgraded to a..: 9\n"
    "Dave Was Downgraded to a..: 9\n";
constexpr const char* kSummary =
    "7 users checked: 4 downgraded, 1 of them already at 9, 1 upgraded, 0 not changed (record in "
    "use)\n";
// A dry run ends with what a run would do, and says once that it wrote nothing.
constexpr const char* kNothingWritten = "Dry run: nothing was written.\n";
const std::string kDryRunEnd =
    std::string(
        "7 users checked: 4 would be downgraded, 1 of them already at 9, 1 upgraded, 0 in "
        "use\n") +
    kNothingWritten;

TEST(VelborDryRun, prints_the_lines_the_real_run_then_logs_and_writes_nothing) {
  for (const bool had_log : {false, true}) {
    BoardFixture board(kUsers);
    if (had_log) board.dir().WriteText(BoardFixture::kLog, "earlier run\r\n\x1A");
    const TreeSnapshot before = SnapshotOf(board.start_dir());

    const ProgramResult dry = RunProgramWith({VELBOR_BINARY, "--dry-run"}, board.start_dir());
    EXPECT_EQ(dry.exit_code, 0) << dry.errors;
    EXPECT_EQ(dry.errors, "");
    EXPECT_EQ(dry.output, kChangeLines + kDryRunEnd);
    // No log made, no header, no record: every file, mode and time stamp as it was.
    EXPECT_EQ(SnapshotOf(board.start_dir()), before) << "had_log " << had_log;

    const ProgramResult real = RunProgram(VELBOR_BINARY, board.start_dir());
    ASSERT_EQ(real.exit_code, 0);
    EXPECT_EQ(LinesOfLastRun(board.Log()), kChangeLines);
    EXPECT_TRUE(real.output.ends_with(kSummary)) << real.output;
  }
}

TEST(VelborDryRun, with_quiet_it_prints_the_change_lines_alone) {
  for (const char* option : {"-nq", "--quiet"}) {
    BoardFixture board(kUsers);
    std::vector<std::string> argv{VELBOR_BINARY, option};
    if (std::string(option) == "--quiet") argv.push_back("--dry-run");
    const ProgramResult run = RunProgramWith(argv, board.start_dir());
    EXPECT_EQ(run.exit_code, 0) << option;
    EXPECT_EQ(run.output, kChangeLines) << option;
    EXPECT_FALSE(board.HasLog()) << option;
  }
}

// The report is what a dry run is for: one that cannot be written to a full disk fails the run,
// while a reader that quit after the first lines (`| head -1`) has had what it asked for.
TEST(VelborDryRun, a_report_that_cannot_be_written_fails_the_run_unless_its_reader_quit) {
  for (const bool quiet : {false, true}) {
    BoardFixture board(kUsers);
    const std::string option = quiet ? "-nq" : "-n";
    const ProgramResult full =
        RunProgramWith({"/bin/sh", "-c", "exec \"$0\" \"$1\" >/dev/full", VELBOR_BINARY, option},
                       board.start_dir());
    EXPECT_EQ(full.exit_code, 1) << option;
    EXPECT_EQ(full.errors, "velbor: writing the report: No space left on device\n") << option;
    EXPECT_FALSE(board.HasLog()) << option;

    // velbor's own exit status through the pipe (pipefail), with the reader gone after one line
    // of a report far longer than the pipe holds.
    BoardFixture leeches(std::vector<UserSpec>(5000, UserSpec{"Leech", 30, 1, 99}));
    const ProgramResult head = RunProgramWith(
        {"/bin/bash", "-o", "pipefail", "-c", "\"$0\" \"$1\" | head -n 1", VELBOR_BINARY, option},
        leeches.start_dir());
    EXPECT_EQ(head.exit_code, 0) << option << head.errors;
    EXPECT_EQ(head.output, "Leech Was Downgraded to a..: 9\n") << option;
    EXPECT_EQ(head.errors, "") << option;
  }
}

// Lines as an 80-column terminal shows them: a longer one goes on in the next row.
std::string WrappedAt80(const std::string& text) {
  std::string wrapped;
  std::size_t column = 0;
  for (const char c : text) {
    if (c != '\n' && column == 80) {
      wrapped += '\n';
      column = 0;
    }
    wrapped += c;
    column = c == '\n' ? 0 : column + 1;
  }
  return wrapped;
}

// velbor with one option on a pty of its own, started in the board.
PtyProgram VelborOnPty(const BoardFixture& board, const char* option) {
  PtyProgram program;
  program.argv = {VELBOR_BINARY, option};
  program.cwd = board.start_dir();
  return program;
}

// On a terminal the dry run is the same report: lines of text, no logo and no screen.
TEST(VelborDryRun, on_a_terminal_it_prints_its_report_and_draws_no_screen) {
  BoardFixture board(kUsers);
  PtyScreen pty(VelborOnPty(board, "-n"));
  const auto status = pty.WaitForExit();
  ASSERT_TRUE(status.has_value());
  EXPECT_EQ(status->code, 0);
  std::string shown;
  for (int row = 1; row <= 25; ++row) {
    std::string text = pty.screen().RowText(row);
    text.erase(text.find_last_not_of(' ') + 1);
    if (!text.empty() || row <= 6) shown += text + "\n";
  }
  EXPECT_EQ(shown, WrappedAt80(kChangeLines + kDryRunEnd)) << pty.screen().Dump();
  EXPECT_FALSE(board.HasLog());
}

// Every way a run ends on an error, without a screen: the same words on standard error and the
// same exit code in both runs, and under them where on the host it happened and what to do
// ("START" stands for the start directory); the dry run has written nothing, the quiet run what a
// run writes.
TEST(VelborScreenless, errors_are_told_in_words_on_standard_error_with_their_codes) {
  struct Case {
    const char* what;
    const char* remove;     // taken away before the run, or nullptr
    const char* data_path;  // velbor.cfg's DataPath
    const char* work_path;
    int exit_code;
    const char* words;   // after "velbor: "
    const char* advice;  // the line after it, after "velbor: "
    bool pass_done;      // the dry run printed its lines and summary before the error
  };
  const Case cases[] = {
      {"no_config", "velbor.cfg", "d:\\sf", "d:\\sf\\work", 2,
       "opening velbor.cfg: file not found (runtime error 2)",
       "no velbor.cfg in START: run velbor in the board's directory (cd there, or velbor -C DIR), "
       "or make one here with velborcf",
       false},
      {"no_user_file", BoardFixture::kUserFile, "d:\\sf", "d:\\sf\\work", 1,
       "Unable to Find SFUSERS.Dat",
       "no SFUSERS.Dat in START/board/sf/work: check WorkPath with velborcf (G) and the drive "
       "link with ls -l START/dosdevices/",
       false},
      {"no_work_directory", nullptr, "d:\\sf", "d:\\sf\\gone", 3,
       "changing to d:\\sf\\gone: path not found (runtime error 3)",
       "START/board/sf/gone not found: START/board/sf is the deepest part of it that exists; fix "
       "WorkPath with velborcf (G), or make the directory",
       false},
      {"no_drive_link", "dosdevices/d:", "d:\\sf", "d:\\sf\\work", 15,
       "changing to d:\\sf\\work: invalid drive (runtime error 15)",
       "drive D: is not mapped: there is no link START/dosdevices/d:; make it point at the "
       "directory the emulator mounts as D: (ln -s DIR START/dosdevices/d:)",
       false},
      {"no_data_directory", nullptr, "d:\\nowhere", "d:\\sf\\work", 3,
       "changing to d:\\nowhere: path not found (runtime error 3)",
       "START/board/nowhere not found: START/board is the deepest part of it that exists; fix "
       "DataPath with velborcf (J), or make the directory",
       true},
      {"data_path_at_a_file", nullptr, "sfusers.dat", "d:\\sf\\work", 3,
       "changing to sfusers.dat: path not found (runtime error 3)",
       "START/board/sf/work/SFUSERS.DAT is not a directory; fix DataPath with velborcf (J)", true},
      {"work_path_through_a_file", nullptr, "d:\\sf", "velbor.cfg\\x", 3,
       "changing to velbor.cfg\\x: path not found (runtime error 3)",
       "START/velbor.cfg is not a directory; fix WorkPath with velborcf (G)", false},
  };
  for (const Case& c : cases) {
    for (const char* option : {"-n", "-q"}) {
      const std::string what = std::string(c.what) + " " + option;
      ConfigRecord config;
      config.data_path = c.data_path;
      config.work_path = c.work_path;
      BoardFixture board(kUsers, config);
      if (c.remove != nullptr) fs::remove(board.dir().Join(c.remove));
      const TreeSnapshot before = SnapshotOf(board.start_dir());
      const ProgramResult run = RunProgramWith({VELBOR_BINARY, option}, board.start_dir());
      EXPECT_EQ(run.exit_code, c.exit_code) << what;
      std::string advice = c.advice;
      for (std::size_t at; (at = advice.find("START")) != std::string::npos;) {
        advice.replace(at, 5, board.start_dir());
      }
      EXPECT_EQ(run.errors, "velbor: " + std::string(c.words) + "\nvelbor: " + advice + "\n")
          << what;
      const bool dry = std::string(option) == "-n";
      // The error comes where the run meets it: a dry run's report is whole before the data path
      // is entered. Wherever it stops, it has written nothing, and says so.
      const std::string report = c.pass_done ? kChangeLines + kDryRunEnd : kNothingWritten;
      EXPECT_EQ(run.output, dry ? report : "") << what;
      if (dry) {
        EXPECT_EQ(SnapshotOf(board.start_dir()), before) << what;
      }
    }
  }
}

TEST(VelborQuiet, from_cron_it_does_the_work_and_prints_nothing) {
  BoardFixture board(kUsers);
  // As cron starts it: no environment, standard input /dev/null, output to a mail.
  const ProgramResult run = RunProgramWith(
      {"/bin/sh", "-c", "exec env -i \"$0\" -q </dev/null", VELBOR_BINARY}, board.start_dir());
  EXPECT_EQ(run.exit_code, 0) << run.errors;
  EXPECT_EQ(run.output, "");
  EXPECT_EQ(run.errors, "");
  SystemClock clock;  // the run's date line is today's
  EXPECT_EQ(board.Log(), HeaderLines(DateText(clock)) + WithCrLf(kChangeLines));
}

// Runs, each in its board's start directory with standard input /dev/null, all at once, so that
// their waits for a node run side by side; the end of each once all have ended.
std::vector<ProgramResult> RunSideBySide(
    const std::vector<std::pair<std::string, std::string>>& dirs_and_options,
    const TempDir& scratch) {
  std::string script;
  for (std::size_t i = 0; i < dirs_and_options.size(); ++i) {
    const std::string out = scratch.Join(std::to_string(i));
    script += "(cd '" + dirs_and_options[i].first + "' && \"$0\" " + dirs_and_options[i].second +
              " </dev/null >'" + out + ".out' 2>'" + out + ".err'; echo $? >'" + out + ".rc') &\n";
  }
  script += "wait\n";
  (void)RunProgramWith({"/bin/sh", "-c", script, VELBOR_BINARY}, scratch.path());
  std::vector<ProgramResult> ends;
  for (std::size_t i = 0; i < dirs_and_options.size(); ++i) {
    const std::string name = std::to_string(i);
    ProgramResult end;
    end.exit_code = std::stoi("0" + scratch.ReadText(name + ".rc"));
    end.output = scratch.ReadText(name + ".out");
    end.errors = scratch.ReadText(name + ".err");
    ends.push_back(end);
  }
  return ends;
}

// A node that holds a record for the whole wait, or the whole file to itself: both runs wait the
// 10 seconds a real run waits, and say so in one line.
TEST(VelborScreenless, what_a_node_holds_is_waited_for_and_told_on_standard_error) {
  const std::vector<UserSpec> users = {
      {"Quiet", 30, 1, 1}, {"Leech", 30, 1, 99}, {"Other Leech", 30, 1, 50}};
  constexpr const char* kRecordHeld =
      "velbor: SFUSERS.Dat: record 1 (Leech): in use, not changed\n";
  constexpr const char* kFileHeld = "velbor: Unable to Open SFUSERS.Dat - File In Use\n";
  struct Case {
    const char* what;
    std::vector<std::string> node;  // what the node does before the run
    const char* option;
    int exit_code;
    const char* output;
    const char* errors;
    const char* lines_logged;  // by the quiet run, after its header; nullptr: no log
  };
  const Case cases[] = {
      {"record_dry",
       {"open rw denynone", "lock 1"},
       "-n",
       0,
       "Other Leech Was Downgraded to a..: 9\n"
       "3 users checked: 1 would be downgraded, 0 upgraded, 1 in use\n"
       "Dry run: nothing was written.\n",
       kRecordHeld,
       nullptr},
      {"record_quiet",
       {"open rw denynone", "lock 1"},
       "-q",
       0,
       "",
       kRecordHeld,
       "Other Leech Was Downgraded to a..: 9\n"},
      // The change list has the changes logged, and the held record only on standard error.
      {"record_quiet_list",
       {"open rw denynone", "lock 1"},
       "-q --list",
       0,
       "Other Leech Was Downgraded to a..: 9\n",
       kRecordHeld,
       "Other Leech Was Downgraded to a..: 9\n"},
      {"file_dry", {"open rw denyall"}, "-n", 1, kNothingWritten, kFileHeld, nullptr},
      {"file_quiet", {"open rw denyall"}, "-q", 1, "", kFileHeld, ""},
  };
  std::vector<std::unique_ptr<BoardFixture>> boards;
  std::vector<std::unique_ptr<PeerProcess>> nodes;
  std::vector<TreeSnapshot> before;
  std::vector<std::pair<std::string, std::string>> runs;
  for (const Case& c : cases) {
    boards.push_back(std::make_unique<BoardFixture>(users));
    nodes.push_back(
        std::make_unique<PeerProcess>(boards.back()->dir().Join(BoardFixture::kUserFile)));
    for (const std::string& command : c.node) ASSERT_EQ(nodes.back()->Send(command), "ok");
    before.push_back(SnapshotOf(boards.back()->start_dir()));
    runs.emplace_back(boards.back()->start_dir(), c.option);
  }
  const TempDir scratch;
  const auto start = std::chrono::steady_clock::now();
  const std::vector<ProgramResult> ends = RunSideBySide(runs, scratch);
  const auto waited = std::chrono::steady_clock::now() - start;
  EXPECT_GE(waited, std::chrono::milliseconds(9900));

  SystemClock clock;
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    EXPECT_EQ(ends[i].exit_code, c.exit_code) << c.what;
    EXPECT_EQ(ends[i].output, c.output) << c.what;
    EXPECT_EQ(ends[i].errors, c.errors) << c.what;
    EXPECT_EQ(LevelInFile(boards[i]->UserFile(), 1), 30) << c.what;
    if (c.lines_logged == nullptr) {
      EXPECT_EQ(SnapshotOf(boards[i]->start_dir()), before[i]) << c.what;
    } else {
      EXPECT_EQ(LinesOfLastRun(boards[i]->Log()), c.lines_logged) << c.what;
    }
  }
}

// A signal while the quiet run waits for a node: it ends with 255 and says why.
TEST(VelborQuiet, stopped_by_a_signal_it_says_so_and_ends_with_255) {
  BoardFixture board({{"Leech", 30, 1, 99}});
  PeerProcess node(board.dir().Join(BoardFixture::kUserFile));
  ASSERT_EQ(node.Send("open rw denynone"), "ok");
  ASSERT_EQ(node.Send("lock 0"), "ok");
  PtyScreen pty(VelborOnPty(board, "-q"));
  // The header is written before the user file opens: from then on the run waits for record 0.
  ASSERT_TRUE(pty.WaitUntil([&](const VtermScreen&) { return board.HasLog(); }));
  pty.Signal(SIGTERM);
  const auto status = pty.WaitForExit();
  ASSERT_TRUE(status.has_value());
  EXPECT_TRUE(status->exited);
  EXPECT_EQ(status->code, 255);
  // On the terminal nothing but the one line: no logo, no screen.
  EXPECT_EQ(
      pty.screen().RowText(1),
      (std::string("velbor: stopped by Ctrl-C or a signal") + std::string(80, ' ')).substr(0, 80));
  for (int row = 2; row <= 25; ++row) EXPECT_EQ(pty.screen().RowText(row), std::string(80, ' '));
  EXPECT_EQ(LevelInFile(board.UserFile(), 0), 30);
}

// On a terminal too a quiet run draws nothing and leaves the terminal's modes as they were.
TEST(VelborQuiet, on_a_terminal_it_draws_nothing) {
  BoardFixture board(kUsers);
  PtyScreen pty(VelborOnPty(board, "--quiet"));
  const auto status = pty.WaitForExit();
  ASSERT_TRUE(status.has_value());
  EXPECT_EQ(status->code, 0);
  for (int row = 1; row <= 25; ++row) {
    EXPECT_EQ(pty.screen().RowText(row), std::string(80, ' ')) << pty.screen().Dump();
  }
  termios modes{};
  ASSERT_EQ(tcgetattr(pty.master_fd(), &modes), 0);
  EXPECT_EQ(modes.c_lflag & (ECHO | ICANON | ISIG), static_cast<tcflag_t>(ECHO | ICANON | ISIG));
  EXPECT_EQ(LinesOfLastRun(board.Log()), kChangeLines);
}

}  // namespace
}  // namespace velbor::test
