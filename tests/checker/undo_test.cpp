// The undo file a run writes and `velbor --undo` on a board on disk: what a run at a wrong level
// did is put back, byte for byte, under the record's lock; what the board changed since is left
// and named; a run that changed nothing keeps the last run's file; no run is undone twice.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "checker/activity_log.hpp"
#include "checker/checker_run.hpp"
#include "checker/pass_actions.hpp"
#include "checker/ratio_pass.hpp"
#include "checker/undo_file.hpp"
#include "checker/undo_run.hpp"
#include "dos/lock_map.hpp"
#include "support/board_fixture.hpp"
#include "support/checker_harness.hpp"
#include "support/peer_process.hpp"

namespace velbor::test {
namespace {

using namespace velbor::checker;

constexpr const char* kUndoFile = "board/sf/work/VELBOR.UND";

TEST(UndoFile, every_line_reads_back_as_written_and_a_torn_last_line_is_no_line) {
  std::string every_byte;
  for (int c = 1; c < 256; ++c) every_byte.push_back(static_cast<char>(c));
  const std::vector<UndoEntry> entries = {
      {0, "Bob Leech", 30, 9}, {32766, "", -5, 20}, {7, every_byte, 9, 9}, {3, "50%\r\n", 1, 2}};
  std::string bytes = UndoHeaderLine("the run of Friday March 15, 1991 at 12:00:00");
  for (const UndoEntry& entry : entries) bytes += UndoChangeLine(entry);
  bytes += UndoPutBackLine(0) + UndoLeftLine(7) + "change 4 30 9 Cut sh";
  std::size_t bad_line = 0;
  const std::optional<UndoRun> run = ParseUndoFile(bytes, bad_line);
  ASSERT_TRUE(run) << bad_line;
  EXPECT_EQ(run->run, "the run of Friday March 15, 1991 at 12:00:00");
  EXPECT_EQ(run->changes, entries);
  EXPECT_EQ(run->put_back, std::set<std::uint64_t>{0});
  EXPECT_EQ(run->left, std::set<std::uint64_t>{7});
  EXPECT_FALSE(run->undone);
  EXPECT_TRUE(ParseUndoFile(bytes + "\r\n" + UndoDoneLine(), bad_line)->undone);
}

TEST(UndoFile, a_line_that_is_none_of_its_kinds_is_named_by_its_number) {
  const std::string header = UndoHeaderLine("the run");
  const struct {
    std::string bytes;
    std::size_t bad_line;
  } cases[] = {
      {"", 1},
      {"change 1 30 9 Bob\r\n", 1},
      {header + "change 1 30 Bob\r\n", 2},
      {header + "change 1 30 99999 Bob\r\n", 2},
      {header + "change 1 30 9 100%\r\n", 2},
      {header + "put back x\r\n", 2},
      {header + "left 1 2\r\n", 2},
      {header + UndoDoneLine() + "undone!\r\n", 3},
  };
  for (const auto& c : cases) {
    std::size_t bad_line = 0;
    EXPECT_FALSE(ParseUndoFile(c.bytes, bad_line)) << c.bytes;
    EXPECT_EQ(bad_line, c.bad_line) << c.bytes;
  }
}

// A board where a ratio level of 1, meant as 10, downgrades a user who is within the limit,
// upgrades one who would be upgraded anyway and downgrades again one already at 9.
class Undo : public ::testing::Test {
 protected:
  Undo()
      : board_({{"Alice", 30, 10, 20}, {"Bob", 9, 10, 5}, {"Carol", 15, 1, 99}, {"Eve", 9, 1, 50}},
               WrongLevel()) {}

  static ConfigRecord WrongLevel() {
    ConfigRecord config;
    config.ratio_level = 1;
    return config;
  }

  CheckerRun Pass() {
    CheckerHarness harness(board_.start_dir());
    return harness.Run();
  }

  struct UndoResult {
    CheckerRun run;
    std::vector<std::string> lines;  // as the command prints them
    UndoTally tally;
  };
  UndoResult RunUndo(UndoMode mode = UndoMode::kPutBack) {
    CheckerHarness harness(board_.start_dir());
    UndoResult result;
    UndoWatch watch;
    watch.put_back = [&](const UndoEntry& entry, const UserRecord&) {
      result.lines.push_back(PutBackLine(entry, mode));
    };
    watch.left = [&](const UndoEntry& entry, const UserRecord& now, UndoLeft why) {
      result.lines.push_back(LeftLine(entry, now, why));
    };
    watch.in_use = [&](const UndoEntry& entry) { result.lines.push_back(UndoInUseLine(entry)); };
    result.run = harness.Run([&](DosFileSystem& dos, Console& console) {
      UndoLastRun(dos, console, harness.clock, mode, watch);
      return 0;
    });
    result.tally = watch.tally;
    return result;
  }

  std::string UndoText() { return board_.dir().ReadText(kUndoFile); }

  BoardFixture board_;
};

TEST_F(Undo, a_run_notes_each_change_with_the_level_before_and_a_run_without_one_keeps_it) {
  ASSERT_EQ(Pass().exit_code, 0);
  const std::string written = UndoText();
  EXPECT_EQ(written,
            "velbor undo: the run of Friday March 15, 1991 at 12:00:00\r\n"
            "change 0 30 9 Alice\r\n"
            "change 1 9 20 Bob\r\n");  // Eve, downgraded again at 9, has nothing to put back

  // At the right level again nothing changes: the file is the last run's that changed something.
  board_.dir().WriteFile("velbor.cfg", ConfigFileBytes(ConfigRecord{}));
  board_.dir().WriteFile(BoardFixture::kUserFile,
                         MakeUserFile({{"Alice", 30, 10, 20}, {"Bob", 20, 10, 5}}));
  ASSERT_EQ(Pass().exit_code, 0);
  EXPECT_EQ(UndoText(), written);

  // Nor does a night whose every change leaves the level where it stood: Eve is downgraded again
  // and logged as the rules say, and the last night stays the one to undo.
  board_.dir().WriteFile(BoardFixture::kUserFile,
                         MakeUserFile({{"Alice", 30, 10, 20}, {"Eve", 9, 1, 50}}));
  const CheckerRun again = Pass();
  ASSERT_EQ(again.exit_code, 0);
  EXPECT_TRUE(board_.Log().ends_with("Eve Was Downgraded to a..: 9\r\n"));
  EXPECT_EQ(UndoText(), written);

  // A run that changes something takes its place once it is through.
  board_.dir().WriteFile(BoardFixture::kUserFile, MakeUserFile({{"Carl", 9, 1, 1}}));
  ASSERT_EQ(Pass().exit_code, 0);
  EXPECT_EQ(UndoText(),
            "velbor undo: the run of Friday March 15, 1991 at 12:00:00\r\nchange 0 9 20 Carl\r\n");
}

// A run that stopped before it was through leaves its lines behind the last run's: the undo takes
// its own alone, and the next run that changes something keeps its own alone.
TEST_F(Undo, of_two_runs_in_the_file_the_undo_takes_the_last) {
  board_.dir().WriteText(kUndoFile,
                         "velbor undo: an earlier run\r\nchange 2 30 15 Carol\r\n"
                         "velbor undo: the stopped run\r\nchange 3 30 9 Eve\r\nchange 4 3");
  const UndoResult undo = RunUndo();
  EXPECT_EQ(undo.run.exit_code, 0) << undo.run.transcript;
  EXPECT_EQ(undo.lines,
            (std::vector<std::string>{"SFUSERS.Dat: record 3 (Eve): 9 put back to 30"}));
  EXPECT_EQ(LevelInFile(board_.UserFile(), 2), 15);
  EXPECT_EQ(UndoText(),
            "velbor undo: an earlier run\r\nchange 2 30 15 Carol\r\n"
            "velbor undo: the stopped run\r\nchange 3 30 9 Eve\r\nput back 3\r\nundone\r\n");
  ASSERT_EQ(Pass().exit_code, 0);
  std::size_t bad_line = 0;
  const std::optional<UndoRun> last = ParseUndoFile(UndoText(), bad_line);
  ASSERT_TRUE(last) << bad_line;
  EXPECT_EQ(last->changes.front(), (UndoEntry{0, "Alice", 30, 9})) << UndoText();
}

// A run through moves its lines to the front only over runs that take at least their room; over
// fewer bytes they stay behind them, and the file's last run is this one's either way. What the
// run read of the file before it (a torn line is cut first) never joins its lines.
TEST_F(Undo, a_run_through_moves_its_lines_to_the_front_only_over_as_much_room) {
  const std::string ours =
      "velbor undo: the run of Friday March 15, 1991 at 12:00:00\r\n"
      "change 0 30 9 Alice\r\n"
      "change 1 9 20 Bob\r\n";
  const std::string long_run =
      "velbor undo: an earlier run\r\nchange 2 30 15 Carol\r\nchange 3 30 9 Eve\r\n"
      "change 4 30 9 Frank\r\nchange 5 30 9 Gina\r\nchange 6 30 9 Hank\r\n";
  const std::string short_run = "velbor undo: short\r\nchange 2 30 15 Carol\r\n";
  const struct {
    const char* what;
    std::string before;
    std::string after;
  } cases[] = {
      {"over a longer run", long_run, ours},
      {"over runs exactly as long", std::string(ours.size() - 2, 'x') + "\r\n", ours},
      {"not over a shorter run", short_run, short_run + ours},
      {"not over a torn line alone", "change 9 30 9 Tor", ours},
      {"over a longer run with a torn line behind it", long_run + "change 9 30", ours},
      {"not over a shorter run with a torn line behind it", short_run + "chan", short_run + ours},
  };
  ASSERT_GT(long_run.size(), ours.size());
  for (const auto& c : cases) {
    board_.dir().WriteText(kUndoFile, c.before);
    board_.dir().WriteFile(BoardFixture::kUserFile,
                           MakeUserFile({{"Alice", 30, 10, 20}, {"Bob", 9, 10, 5}}));
    ASSERT_EQ(Pass().exit_code, 0) << c.what;
    EXPECT_EQ(UndoText(), c.after) << c.what;
  }
}

// Once through, a run that changed something moves its lines to the front over the runs before
// it; a run stopped at any point of the move leaves them whole as the file's last run.
TEST(UndoFile, the_last_run_moved_to_the_front_is_the_last_run_at_every_step_of_the_move) {
  const std::string before = "velbor undo: A\r\nchange 1 30 9 Anne\r\nchange 2 30 9 Arno\r\n";
  const std::string last = "velbor undo: B\r\nchange 3 9 20 Bert\r\n";
  const std::string file = before + last;
  std::size_t bad_line = 0;
  const std::optional<UndoRun> whole = ParseUndoFile(last, bad_line);
  ASSERT_TRUE(whole);
  // The copy at the front written up to `copied` bytes, then the cut.
  for (std::size_t copied = 0; copied <= last.size(); ++copied) {
    const std::string moving = last.substr(0, copied) + file.substr(copied);
    const std::optional<UndoRun> run = ParseUndoFile(moving, bad_line);
    ASSERT_TRUE(run) << copied << ": line " << bad_line;
    EXPECT_EQ(run->run, "B") << copied;
    EXPECT_EQ(run->changes, whole->changes) << copied;
  }
}

TEST_F(Undo, after_a_run_at_a_wrong_level_the_user_file_is_as_before_it_and_each_line_logged) {
  const std::vector<std::uint8_t> before = board_.UserFile();
  ASSERT_EQ(Pass().exit_code, 0);
  ASSERT_NE(board_.UserFile(), before);
  const std::string log_of_run = board_.Log();

  const UndoResult undo = RunUndo();
  EXPECT_EQ(undo.run.exit_code, 0) << undo.run.transcript;
  EXPECT_EQ(undo.lines,
            (std::vector<std::string>{"SFUSERS.Dat: record 0 (Alice): 9 put back to 30",
                                      "SFUSERS.Dat: record 1 (Bob): 20 put back to 9"}));
  EXPECT_EQ(board_.UserFile(), before);
  EXPECT_EQ(board_.Log(), log_of_run + HeaderLines(kHarnessDate) +
                              "Alice Was Upgraded to a..: 30\r\n"
                              "Bob Was Downgraded to a..: 9\r\n");
  EXPECT_TRUE(UndoText().ends_with("put back 0\r\nput back 1\r\nundone\r\n")) << UndoText();

  // Twice: nothing more is done, and the sysop hears why.
  const std::string undone = UndoText();
  const UndoResult again = RunUndo();
  EXPECT_EQ(again.run.exit_code, 1);
  EXPECT_NE(again.run.transcript.find("Nothing to undo: the run of Friday March 15, 1991 at "
                                      "12:00:00 was undone already"),
            std::string::npos)
      << again.run.transcript;
  EXPECT_EQ(board_.UserFile(), before);
  EXPECT_EQ(UndoText(), undone);
}

TEST_F(Undo, a_record_changed_since_or_reused_for_another_user_is_left_and_named) {
  ASSERT_EQ(Pass().exit_code, 0);
  std::vector<std::uint8_t> since = board_.UserFile();
  SetLevelInFile(since, 0, 25);  // the sysop made Alice exempt
  board_.dir().WriteFile(BoardFixture::kUserFile, since);
  std::vector<std::uint8_t> reused = MakeUserFile({{"Zed", 20, 0, 0}});
  std::copy(reused.begin(), reused.end(), since.begin() + UserRecord::kSize);
  board_.dir().WriteFile(BoardFixture::kUserFile, since);

  const UndoResult undo = RunUndo();
  EXPECT_EQ(undo.run.exit_code, 0) << undo.run.transcript;
  EXPECT_EQ(undo.lines,
            (std::vector<std::string>{
                "SFUSERS.Dat: record 0 (Alice): left at 25: its level was changed since that "
                "run set 9",
                "SFUSERS.Dat: record 1 (Zed): left as it is: it is no longer Bob's record"}));
  EXPECT_EQ(board_.UserFile(), since);
  EXPECT_TRUE(UndoText().ends_with("left 0\r\nleft 1\r\nundone\r\n")) << UndoText();
}

// Alice holds her level from before the run again (a run killed between her undo line and her
// record's write leaves her so, and so does a sysop who set it back): nothing to put back, and
// nothing said of her; Bob is put back.
TEST_F(Undo, a_record_that_holds_its_level_from_before_is_passed_over_unnamed) {
  const std::vector<std::uint8_t> before = board_.UserFile();
  ASSERT_EQ(Pass().exit_code, 0);
  std::vector<std::uint8_t> back = board_.UserFile();
  SetLevelInFile(back, 0, 30);
  board_.dir().WriteFile(BoardFixture::kUserFile, back);

  const UndoResult undo = RunUndo();
  EXPECT_EQ(undo.run.exit_code, 0) << undo.run.transcript;
  EXPECT_EQ(undo.lines,
            (std::vector<std::string>{"SFUSERS.Dat: record 1 (Bob): 20 put back to 9"}));
  EXPECT_EQ(undo.tally.left, 0u);
  EXPECT_EQ(board_.UserFile(), before);
  EXPECT_TRUE(UndoText().ends_with("change 1 9 20 Bob\r\nput back 1\r\nundone\r\n")) << UndoText();
}

TEST_F(Undo, a_dry_undo_tells_what_it_would_do_and_writes_nothing) {
  ASSERT_EQ(Pass().exit_code, 0);
  const std::vector<std::uint8_t> after_run = board_.UserFile();
  const std::string log = board_.Log();
  const std::string undo_file = UndoText();
  const UndoResult dry = RunUndo(UndoMode::kDryRun);
  EXPECT_EQ(dry.run.exit_code, 0) << dry.run.transcript;
  EXPECT_EQ(dry.lines,
            (std::vector<std::string>{"SFUSERS.Dat: record 0 (Alice): 9 would be put back to 30",
                                      "SFUSERS.Dat: record 1 (Bob): 20 would be put back to 9"}));
  EXPECT_EQ(board_.UserFile(), after_run);
  EXPECT_EQ(board_.Log(), log);
  EXPECT_EQ(UndoText(), undo_file);
}

TEST_F(Undo, with_no_undo_file_or_one_that_is_not_one_there_is_nothing_to_undo) {
  const std::vector<std::uint8_t> before = board_.UserFile();
  UndoResult undo = RunUndo();
  EXPECT_EQ(undo.run.exit_code, 1);
  EXPECT_NE(undo.run.transcript.find("Nothing to undo: no VELBOR.UND in "), std::string::npos)
      << undo.run.transcript;
  board_.dir().WriteText("board/sf/work/velbor.und", "velbor undo: x\r\nchange 0 30\r\n");
  undo = RunUndo();
  EXPECT_EQ(undo.run.exit_code, 1);
  EXPECT_NE(undo.run.transcript.find("line 2 is not a line of velbor's undo file"),
            std::string::npos)
      << undo.run.transcript;
  EXPECT_EQ(board_.UserFile(), before);
  EXPECT_FALSE(board_.HasLog());
}

// An undo stopped after the line of a put-back: the next one puts back what still holds the level
// the run set, and does not call a record it put back itself changed since.
TEST_F(Undo, an_undo_stopped_half_way_is_finished_by_the_next) {
  const std::vector<std::uint8_t> before = board_.UserFile();
  ASSERT_EQ(Pass().exit_code, 0);
  std::vector<std::uint8_t> half = board_.UserFile();
  SetLevelInFile(half, 0, 30);  // Alice's put-back was written, Bob's line only
  board_.dir().WriteFile(BoardFixture::kUserFile, half);
  board_.dir().WriteText(kUndoFile, UndoText() + "put back 0\r\nput back 1\r\nput ba");

  const UndoResult undo = RunUndo();
  EXPECT_EQ(undo.run.exit_code, 0) << undo.run.transcript;
  EXPECT_EQ(undo.lines,
            (std::vector<std::string>{"SFUSERS.Dat: record 1 (Bob): 20 put back to 9"}));
  EXPECT_EQ(board_.UserFile(), before);
  EXPECT_TRUE(UndoText().ends_with("put back 1\r\nundone\r\n")) << UndoText();
}

TEST_F(Undo, a_change_whose_undo_line_cannot_be_written_is_not_made) {
  const std::vector<std::uint8_t> before = board_.UserFile();
  board_.dir().MakeDir(kUndoFile);  // a directory in its place: the undo file cannot be opened
  const CheckerRun run = Pass();
  EXPECT_EQ(run.exit_code, 5) << run.transcript;
  EXPECT_NE(run.transcript.find("Runtime error 5 opening VELBOR.UND"), std::string::npos)
      << run.transcript;
  EXPECT_EQ(board_.UserFile(), before);
  EXPECT_EQ(board_.Log(), HeaderLines(kHarnessDate));
}

// The log refuses the first change's line (a node holds it, letting no one read it): the change is
// taken back, and the undo after it passes over the record rather than call it changed since.
TEST_F(Undo, a_change_taken_back_for_its_log_line_is_passed_over) {
  const std::vector<std::uint8_t> before = board_.UserFile();
  DosFileSystem node(board_.dir().Join("board/sf/work"));
  DosFile held;
  CheckerHarness harness(board_.start_dir());
  const CheckerRun run = harness.Run([&](DosFileSystem& dos, Console& console) {
    ActivityLog log(dos, console, harness.clock);
    WrittenChanges written(log);
    PassWatch watch;
    watch.record_rated = [&](const UserRecord&, double) {  // the header is in the log by now
      if (held.is_open()) return;
      auto opened = node.Open("velbor.log", OpenMode::Of(Access::kReadWrite, Sharing::kDenyRead));
      ASSERT_TRUE(opened.ok());
      held = std::move(opened.value());
    };
    RatioPass(dos, console, harness.clock, written, watch);
    return 0;
  });
  ASSERT_EQ(run.exit_code, 5) << run.transcript;
  ASSERT_NE(run.transcript.find(" Not Logged - Change Taken Back "), std::string::npos);
  ASSERT_EQ(held.Close(), DosError::kNone);
  EXPECT_EQ(board_.UserFile(), before);

  const UndoResult undo = RunUndo();
  EXPECT_EQ(undo.run.exit_code, 0) << undo.run.transcript;
  EXPECT_TRUE(undo.lines.empty()) << undo.lines.front();
  EXPECT_EQ(board_.UserFile(), before);
}

// A node of the board (a second process) holds Bob's record for the whole wait: it stays, is
// named, and the undo is not done until a later --undo puts it back too.
TEST_F(Undo, a_record_a_node_holds_stays_and_a_later_undo_puts_it_back) {
  const std::vector<std::uint8_t> before = board_.UserFile();
  ASSERT_EQ(Pass().exit_code, 0);
  {
    PeerProcess node(board_.dir().Join(BoardFixture::kUserFile));
    ASSERT_EQ(node.Send("open rw denynone"), "ok");
    ASSERT_EQ(node.Send("lock 1"), "ok");
    const UndoResult held = RunUndo();
    EXPECT_EQ(held.run.exit_code, 0) << held.run.transcript;
    EXPECT_EQ(held.lines,
              (std::vector<std::string>{"SFUSERS.Dat: record 0 (Alice): 9 put back to 30",
                                        "SFUSERS.Dat: record 1 (Bob): in use, not put back"}));
    EXPECT_EQ(held.tally.in_use, 1U);
    EXPECT_FALSE(UndoText().ends_with("undone\r\n"));
  }
  const UndoResult later = RunUndo();
  EXPECT_EQ(later.run.exit_code, 0) << later.run.transcript;
  EXPECT_EQ(later.lines,
            (std::vector<std::string>{"SFUSERS.Dat: record 1 (Bob): 20 put back to 9"}));
  EXPECT_EQ(board_.UserFile(), before);
  EXPECT_TRUE(UndoText().ends_with("undone\r\n"));
}

// The run another velbor run beside this one writes into the undo file: a second process holds
// the file's byte of the lock map as such a run does, from its first line to its end.
class OtherRun {
 public:
  explicit OtherRun(const std::string& undo_file) : peer_(undo_file) {
    EXPECT_EQ(peer_.Send("open r compat"), "ok");
    EXPECT_EQ(peer_.Send("lockrange " + std::to_string(kUndoRunsOffset) + " 1"), "ok");
  }

 private:
  PeerProcess peer_;
};

// The first undo line of a run meets a file-size limit (ulimit -f) that lets only its first
// bytes land: the change is not made and the run stops with 101. Alone, the run takes the part
// back; beside another run writing the file it leaves it, as a line of that run may lie behind
// it, and the part is a torn line that no undo reads as a run's.
TEST_F(Undo, a_first_undo_line_cut_short_is_taken_back_unless_another_run_writes_the_file) {
  constexpr std::size_t kLimit = 4096;
  constexpr std::size_t kLanded = 10;
  const std::vector<std::uint8_t> before = board_.UserFile();
  const std::string head = "velbor undo: an earlier run\r\nchange 2 30 15 Carol\r\n";
  const std::string earlier =
      head + "change 3 30 9 " + std::string(kLimit - kLanded - head.size() - 16, 'x') + "\r\n";
  ASSERT_EQ(earlier.size(), kLimit - kLanded);
  for (const bool beside : {false, true}) {
    SCOPED_TRACE(beside ? "beside another run" : "alone");
    board_.dir().WriteFile(BoardFixture::kUserFile, before);
    board_.dir().WriteText(kUndoFile, earlier);
    std::filesystem::remove(board_.dir().Join(BoardFixture::kLog));
    CheckerRun run;
    {
      std::optional<OtherRun> other;
      if (beside) other.emplace(board_.dir().Join(kUndoFile));
      rlimit old_limit{};
      ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old_limit), 0);
      const auto old_handler = ::signal(SIGXFSZ, SIG_IGN);
      rlimit limit = old_limit;
      limit.rlim_cur = kLimit;
      ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limit), 0);
      run = Pass();
      ::setrlimit(RLIMIT_FSIZE, &old_limit);
      ::signal(SIGXFSZ, old_handler);
    }
    EXPECT_EQ(run.exit_code, 101) << run.transcript;
    EXPECT_EQ(board_.UserFile(), before);
    EXPECT_EQ(board_.Log(), HeaderLines(kHarnessDate));
    const std::string landed = beside ? std::string("velbor undo: the run").substr(0, kLanded) : "";
    EXPECT_EQ(UndoText(), earlier + landed);
    std::size_t bad_line = 0;
    const std::optional<UndoRun> last = ParseUndoFile(UndoText(), bad_line);
    ASSERT_TRUE(last) << bad_line;
    EXPECT_EQ(last->run, "an earlier run");
  }
}

// A pass that ends while another run writes the undo file cuts nothing: the other run's lines,
// one it is writing too, stay before this run's, which are the file's last run; alone, it moves
// its lines to the front. Either way the undo puts back this run's changes.
TEST_F(Undo, a_pass_that_ends_beside_another_run_writing_the_undo_file_leaves_its_lines) {
  const std::vector<std::uint8_t> before = board_.UserFile();
  const std::string earlier =
      "velbor undo: an earlier run\r\nchange 0 30 9 Alice\r\nput back 0\r\n"
      "change 1 9 20 Bob\r\nput back 1\r\nundone\r\n";
  const std::string other = "velbor undo: the other run\r\nchange 2 15 20 Carol\r\n";
  const std::string this_run =
      "velbor undo: the run of Friday March 15, 1991 at 12:00:00\r\n"
      "change 0 30 9 Alice\r\nchange 1 9 20 Bob\r\n";
  const struct {
    bool beside;
    std::string in_flight;  // the part of a line the other run is writing
    std::string file;       // after the pass
  } cases[] = {
      {true, "", earlier + other + this_run},
      {true, "change 3 9", earlier + other + "change 3 9\r\n" + this_run},
      {false, "", this_run},
      {false, "change 3 9", this_run},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.beside ? "beside " : "alone ") + c.in_flight);
    board_.dir().WriteFile(BoardFixture::kUserFile, before);
    board_.dir().WriteText(kUndoFile, earlier + other + c.in_flight);
    {
      std::optional<OtherRun> beside;
      if (c.beside) beside.emplace(board_.dir().Join(kUndoFile));
      ASSERT_EQ(Pass().exit_code, 0);
    }
    EXPECT_EQ(UndoText(), c.file);
    const UndoResult undo = RunUndo();
    EXPECT_EQ(undo.run.exit_code, 0) << undo.run.transcript;
    EXPECT_EQ(undo.lines,
              (std::vector<std::string>{"SFUSERS.Dat: record 0 (Alice): 9 put back to 30",
                                        "SFUSERS.Dat: record 1 (Bob): 20 put back to 9"}));
    EXPECT_EQ(board_.UserFile(), before);
  }
}

// A run that writes the undo file when a pass begins and is through before it ends has its lines
// before the pass's header: the pass keeps them, so none of that run's changes is cut away.
TEST_F(Undo, a_pass_begun_beside_another_run_keeps_its_lines_once_that_run_is_through) {
  const std::string other = "velbor undo: the other run\r\nchange 2 15 20 Carol\r\n";
  const std::string earlier =
      "velbor undo: an earlier run\r\nchange 0 30 9 Alice\r\nput back 0\r\n"
      "change 1 9 20 Bob\r\nput back 1\r\nundone\r\n";
  board_.dir().WriteText(kUndoFile, earlier + other);
  std::optional<OtherRun> beside(board_.dir().Join(kUndoFile));
  CheckerHarness harness(board_.start_dir());
  const CheckerRun run = harness.Run([&](DosFileSystem& dos, Console& console) {
    ActivityLog log(dos, console, harness.clock);
    WrittenChanges written(log);
    PassWatch watch;
    watch.record_changed = [&](const PassChange&, const UserRecord&) { beside.reset(); };
    RatioPass(dos, console, harness.clock, written, watch);
    return 0;
  });
  ASSERT_EQ(run.exit_code, 0) << run.transcript;
  EXPECT_EQ(UndoText(), earlier + other +
                            "velbor undo: the run of Friday March 15, 1991 at 12:00:00\r\n"
                            "change 0 30 9 Alice\r\nchange 1 9 20 Bob\r\n");
}

// An undo beside a pass that still adds lines to the run undone puts back what it finds and
// writes no line of its own, which would mark that run undone: a later undo puts back the rest.
TEST_F(Undo, an_undo_beside_a_pass_writing_the_undo_file_leaves_the_rest_to_a_later_undo) {
  const std::vector<std::uint8_t> before = board_.UserFile();
  ASSERT_EQ(Pass().exit_code, 0);
  const std::string written = UndoText();
  {
    const OtherRun pass(board_.dir().Join(kUndoFile));
    const UndoResult beside = RunUndo();
    EXPECT_EQ(beside.run.exit_code, 0) << beside.run.transcript;
    EXPECT_EQ(beside.lines,
              (std::vector<std::string>{"SFUSERS.Dat: record 0 (Alice): 9 put back to 30",
                                        "SFUSERS.Dat: record 1 (Bob): 20 put back to 9"}));
    EXPECT_EQ(UndoText(), written);
  }
  // The pass went on: Eve's change, its line first, then its record.
  board_.dir().WriteText(kUndoFile, written + "change 3 9 30 Eve\r\n");
  board_.dir().WriteFile(
      BoardFixture::kUserFile,
      MakeUserFile(
          {{"Alice", 30, 10, 20}, {"Bob", 9, 10, 5}, {"Carol", 15, 1, 99}, {"Eve", 30, 1, 50}}));
  const UndoResult later = RunUndo();
  EXPECT_EQ(later.run.exit_code, 0) << later.run.transcript;
  EXPECT_EQ(later.lines,
            (std::vector<std::string>{"SFUSERS.Dat: record 3 (Eve): 30 put back to 9"}));
  EXPECT_EQ(board_.UserFile(), before);
  EXPECT_TRUE(UndoText().ends_with("undone\r\n"));
}

}  // namespace
}  // namespace velbor::test
