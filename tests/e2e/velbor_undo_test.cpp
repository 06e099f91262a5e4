// The built velbor's --undo on boards on disk, as a sysop runs it the morning after a night at a
// wrong ratio level: what it would put back and what it puts back, the user file as it was before
// that night, the put-backs in the log; a record changed since and one a node of the board holds
// named on standard error; no run undone twice, and none lost to a run that changed nothing.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "log_lines.hpp"
#include "support/board_fixture.hpp"
#include "support/peer_process.hpp"
#include "support/run_program.hpp"
#include "tree_snapshot.hpp"

namespace velbor::test {
namespace {

constexpr const char* kUndoFile = "board/sf/work/VELBOR.UND";

const std::vector<UserSpec> kUsers = {
    {"Alice", 30, 10, 20}, {"Bob Leech", 9, 10, 5}, {"Sysop", 5, 1, 500}, {"Dave", 30, 1, 1}};

// ratio-level=1, meant as 10: Alice (ratio 2) goes down to 9, Bob (0.5) up to 20.
ConfigRecord WrongLevel() {
  ConfigRecord config;
  config.ratio_level = 1;
  return config;
}

ProgramResult Velbor(const BoardFixture& board, std::vector<std::string> arguments) {
  arguments.insert(arguments.begin(), VELBOR_BINARY);
  return RunProgramWith(arguments, board.start_dir());
}

// "the run of Sunday January 3, 2027 at 03:15:02", from the undo file's first line.
std::string RunOf(BoardFixture& board) {
  const std::string text = board.dir().ReadText(kUndoFile);
  const std::string header = "velbor undo: ";
  return text.substr(header.size(), text.find("\r\n") - header.size());
}

TEST(VelborUndo, the_morning_after_a_wrong_level_the_user_file_is_as_before_that_night) {
  BoardFixture board(kUsers, WrongLevel());
  const std::vector<std::uint8_t> before = board.UserFile();
  ASSERT_EQ(Velbor(board, {"-q"}).exit_code, 0);
  ASSERT_NE(board.UserFile(), before);
  const std::string run = RunOf(board);

  const TreeSnapshot after_night = SnapshotOf(board.start_dir());
  const ProgramResult dry = Velbor(board, {"--undo", "-n"});
  EXPECT_EQ(dry.exit_code, 0) << dry.errors;
  EXPECT_EQ(dry.output,
            "SFUSERS.Dat: record 0 (Alice): 9 would be put back to 30\n"
            "SFUSERS.Dat: record 1 (Bob Leech): 20 would be put back to 9\n"
            "Undo of " +
                run +
                ": 2 would be put back, 0 left as they are, 0 in use\n"
                "Dry run: nothing was written.\n");
  EXPECT_EQ(dry.errors, "");
  EXPECT_EQ(SnapshotOf(board.start_dir()), after_night);
  // Quiet, as the pass's quiet dry run: the lines alone, for a mail.
  const ProgramResult quiet_dry = Velbor(board, {"--undo", "-n", "-q"});
  EXPECT_EQ(quiet_dry.exit_code, 0) << quiet_dry.errors;
  EXPECT_EQ(quiet_dry.output,
            "SFUSERS.Dat: record 0 (Alice): 9 would be put back to 30\n"
            "SFUSERS.Dat: record 1 (Bob Leech): 20 would be put back to 9\n");
  EXPECT_EQ(SnapshotOf(board.start_dir()), after_night);

  const ProgramResult undo = Velbor(board, {"--undo"});
  EXPECT_EQ(undo.exit_code, 0) << undo.errors;
  EXPECT_EQ(undo.output,
            "SFUSERS.Dat: record 0 (Alice): 9 put back to 30\n"
            "SFUSERS.Dat: record 1 (Bob Leech): 20 put back to 9\n"
            "Undo of " +
                run + ": 2 put back, 0 left as they are, 0 not put back (record in use)\n");
  EXPECT_EQ(undo.errors, "");
  EXPECT_EQ(board.UserFile(), before);
  EXPECT_EQ(LinesOfLastRun(board.Log()),
            "Alice Was Upgraded to a..: 30\nBob Leech Was Downgraded to a..: 9\n");

  // Twice: nothing is done, and the sysop hears why.
  const TreeSnapshot undone = SnapshotOf(board.start_dir());
  const ProgramResult again = Velbor(board, {"--undo"});
  EXPECT_EQ(again.exit_code, 1);
  EXPECT_EQ(again.output, "");
  EXPECT_EQ(again.errors, "velbor: nothing to undo: " + run + " was undone already\n");
  EXPECT_EQ(SnapshotOf(board.start_dir()), undone);
}

TEST(VelborUndo, a_run_that_changed_nothing_leaves_the_last_one_to_undo) {
  // Levels at which no one moves: no one is above the limit, and no one stands at level 8.
  ConfigRecord still;
  still.ratio_level = 32767;
  still.downgrade_level = 8;
  const struct {
    const char* what;
    ConfigRecord next_night;
    std::string next_log;  // the lines the next night logs
  } cases[] = {
      {"no_one_decided", still, ""},
      // The sysop away a day: the same wrong level again downgrades Alice, at 9 now, again;
      // logged as every night, and nothing to put back.
      {"only_a_user_already_down", WrongLevel(), "Alice Was Downgraded to a..: 9\n"},
  };
  for (const auto& c : cases) {
    BoardFixture board(kUsers, WrongLevel());
    const std::vector<std::uint8_t> before = board.UserFile();
    ASSERT_EQ(Velbor(board, {"-q"}).exit_code, 0) << c.what;
    const std::string undo_file = board.dir().ReadText(kUndoFile);
    board.dir().WriteFile("velbor.cfg", ConfigFileBytes(c.next_night));
    ASSERT_EQ(Velbor(board, {"-q"}).exit_code, 0) << c.what;
    EXPECT_EQ(LinesOfLastRun(board.Log()), c.next_log) << c.what;
    EXPECT_EQ(board.dir().ReadText(kUndoFile), undo_file) << c.what;

    const ProgramResult undo = Velbor(board, {"--undo", "-q"});
    EXPECT_EQ(undo.exit_code, 0) << c.what << ": " << undo.errors;
    EXPECT_EQ(undo.output, "") << c.what;
    EXPECT_EQ(undo.errors, "") << c.what;
    EXPECT_EQ(board.UserFile(), before) << c.what;
  }
}

// A node holds Bob's record for the whole wait and the sysop has set Alice's level since: both
// stay and are named; once the node lets go the next --undo puts Bob back.
TEST(VelborUndo, a_record_changed_since_and_one_a_node_holds_stay_and_are_named) {
  BoardFixture board(kUsers, WrongLevel());
  std::vector<std::uint8_t> before = board.UserFile();
  ASSERT_EQ(Velbor(board, {"-q"}).exit_code, 0);
  std::vector<std::uint8_t> since = board.UserFile();
  SetLevelInFile(since, 0, 25);
  board.dir().WriteFile(BoardFixture::kUserFile, since);
  {
    PeerProcess node(board.dir().Join(BoardFixture::kUserFile));
    ASSERT_EQ(node.Send("open rw denynone"), "ok");
    ASSERT_EQ(node.Send("lock 1"), "ok");
    const auto start = std::chrono::steady_clock::now();
    const ProgramResult held = Velbor(board, {"--undo", "-q"});
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(9900));
    EXPECT_EQ(held.exit_code, 0) << held.errors;
    EXPECT_EQ(held.output, "");
    EXPECT_EQ(held.errors,
              "velbor: SFUSERS.Dat: record 0 (Alice): left at 25: its level was changed since "
              "that run set 9\n"
              "velbor: SFUSERS.Dat: record 1 (Bob Leech): in use, not put back\n");
    EXPECT_EQ(board.UserFile(), since);
  }
  const ProgramResult later = Velbor(board, {"--undo"});
  EXPECT_EQ(later.exit_code, 0) << later.errors;
  EXPECT_EQ(later.output.substr(0, later.output.find('\n')),
            "SFUSERS.Dat: record 1 (Bob Leech): 20 put back to 9");
  SetLevelInFile(before, 0, 25);
  EXPECT_EQ(board.UserFile(), before);
}

TEST(VelborUndo, with_options_that_do_not_go_with_it_nothing_is_opened) {
  const struct {
    std::vector<std::string> arguments;
    std::string message;
  } cases[] = {
      {{"--undo", "--list"}, "--undo does not go with --list"},
      {{"--undo", "--ratio-table"}, "--undo does not go with --ratio-table"},
      {{"--undo", "-n", "--ratio-level=3"}, "--undo does not go with --ratio-level"},
      {{"--undo", "--explain=Alice"}, "--undo does not go with --explain"},
      {{"--undo", "-n", "--json"}, "--undo does not go with --json"},
  };
  for (const auto& c : cases) {
    BoardFixture board(kUsers);
    const TreeSnapshot before = SnapshotOf(board.start_dir());
    const ProgramResult run = Velbor(board, c.arguments);
    EXPECT_EQ(run.exit_code, 64) << c.message;
    EXPECT_EQ(run.errors, "velbor: " + c.message + "\nTry 'velbor --help' for more information.\n");
    EXPECT_EQ(SnapshotOf(board.start_dir()), before) << c.message;
  }
}

TEST(VelborUndo, with_no_run_to_undo_it_says_where_it_looked_and_ends_with_1) {
  BoardFixture board(kUsers);
  const TreeSnapshot before = SnapshotOf(board.start_dir());
  const ProgramResult run = Velbor(board, {"--undo"});
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_EQ(run.errors, "velbor: nothing to undo: no VELBOR.UND in " +
                            board.dir().Join("board/sf/work") +
                            ": no run has changed a record since velbor keeps one\n");
  EXPECT_EQ(SnapshotOf(board.start_dir()), before);
}

}  // namespace
}  // namespace velbor::test
