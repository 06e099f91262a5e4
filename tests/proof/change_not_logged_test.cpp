// A change whose log line cannot be written is taken back before the run stops: under a file-size
// limit (`ulimit -f`; a full disk is in full_disk_test), and with the log's turn held past its
// wait while a board node changes the record. The built velbor runs as a sysop starts it;
// afterwards the user file holds no change that the log does not show, byte for byte, and a level
// that a node set in the meantime is left as the node wrote it, and the run says so.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "checker/activity_log.hpp"
#include "clock/clock.hpp"
#include "proof/proof_board.hpp"
#include "proof/velbor_process.hpp"
#include "support/peer_process.hpp"

namespace velbor::test {
namespace {

using namespace std::chrono_literals;
using checker::DateText;

constexpr auto kPatience = 60s;  // only a hung run takes so long
constexpr const char* kTakenBack = " Not Logged - Change Taken Back \n";

// The board of the file-size limit: two downgrades and an upgrade among users left alone.
const std::vector<UserSpec> kUsers = {
    {"Quiet", 30, 5, 5},       {"First Leech", 30, 1, 99}, {"Quiet Too", 30, 5, 5},
    {"Back In Line", 9, 5, 5}, {"Last Leech", 30, 1, 99},
};
struct Change {
  std::size_t index;
  std::int16_t level;
  const char* line;
  const char* spelling;  // of the log's name in this kind of line
};
const Change kChanges[] = {
    {1, 9, "First Leech Was Downgraded to a..: 9\r\n", "Velbor.log"},
    {3, 20, "Back In Line Was Upgraded to a..: 20\r\n", "VELBOR.Log"},
    {4, 9, "Last Leech Was Downgraded to a..: 9\r\n", "Velbor.log"},
};

// The user file with the first `logged` changes made.
std::vector<std::uint8_t> UsersAfter(std::size_t logged) {
  std::vector<UserSpec> users = kUsers;
  for (std::size_t j = 0; j < logged; ++j) users[kChanges[j].index].level = kChanges[j].level;
  return MakeUserFile(users);
}

struct Ended {
  std::optional<ExitStatus> end;
  std::string transcript;
};

Ended RunVelbor(const std::string& shell_line, const std::string& start_dir) {
  VelborProcess velbor(std::vector<std::string>{"/bin/bash", "-c", shell_line}, start_dir);
  Ended run;
  run.transcript = velbor.ReadToEnd(kPatience);
  run.end = velbor.Wait(kPatience);
  return run;
}

TEST(ChangeNotLogged, at_the_file_size_limit_the_change_is_taken_back_byte_for_byte) {
  constexpr std::size_t kLimit = 4096;  // ulimit -f 4
  struct Case {
    const char* what;
    std::size_t room;    // bytes the log may still grow by after its header
    std::size_t logged;  // change lines that fit
  };
  const Case cases[] = {
      {"no byte of the first line fits", 0, 0},
      {"part of the first line fits", 10, 0},
      {"the upgrade after the first line finds no room", 38, 1},
      {"the last line fits but for its line end", 38 + 38 + 35, 2},
  };
  SystemClock clock;
  for (const Case& c : cases) {
    // The header holds today's date, whose length sets the room: a run that met midnight is
    // made again.
    std::string today;
    std::string old;
    Ended run;
    std::optional<BoardFixture> board;
    do {
      today = DateText(clock);
      board.emplace(kUsers);
      old = std::string(kLimit - HeaderLines(today).size() - c.room - 2, 'o') + "\r\n";
      board->dir().WriteText(BoardFixture::kLog, old);
      run = RunVelbor("ulimit -f 4; exec " VELBOR_BINARY, board->start_dir());
    } while (DateText(clock) != today);

    ASSERT_TRUE(run.end.has_value()) << c.what << ": still running";
    EXPECT_TRUE(run.end->exited && run.end->code == 101) << c.what << ": " << run.end->code;
    const std::string report =
        std::string("Runtime error 101 writing ") + kChanges[c.logged].spelling + "\n";
    // Then where on the host, and why a write of it may fall short.
    const std::string where = "velbor: " + board->dir().Join(BoardFixture::kLog) +
                              " may not be written beyond the file-size limit of 4096 bytes "
                              "(ulimit -f 4), or its file system is full: raise ulimit -f, or "
                              "free some space there\n";
    EXPECT_TRUE(run.transcript.ends_with(kTakenBack + report + where)) << c.what << ":\n"
                                                                       << run.transcript;
    EXPECT_EQ(board->UserFile(), UsersAfter(c.logged)) << c.what;
    std::string lines;
    for (std::size_t j = 0; j < c.logged; ++j) lines += kChanges[j].line;
    EXPECT_EQ(board->Log(), old + HeaderLines(today) + lines) << c.what;
  }
}

TEST(ChangeNotLogged,
     a_quiet_run_says_in_one_line_what_failed_and_that_the_change_is_taken_back_then_where) {
  SystemClock clock;
  std::string today;
  Ended run;
  std::optional<BoardFixture> board;
  do {  // as above: the header's length sets the room
    today = DateText(clock);
    board.emplace(kUsers);
    board->dir().WriteText(BoardFixture::kLog,
                           std::string(4096 - HeaderLines(today).size() - 10 - 2, 'o') + "\r\n");
    run = RunVelbor("ulimit -f 4; exec " VELBOR_BINARY " -q", board->start_dir());
  } while (DateText(clock) != today);

  ASSERT_TRUE(run.end.has_value()) << "still running";
  EXPECT_TRUE(run.end->exited && run.end->code == 101) << run.end->code;
  EXPECT_EQ(run.transcript,
            "velbor: writing Velbor.log: short write, the disk is full or the file-size limit is "
            "reached (runtime error 101); record 1 of SFUSERS.Dat: its change is not logged and "
            "was taken back\n"
            "velbor: " +
                board->dir().Join(BoardFixture::kLog) +
                " may not be written beyond the file-size limit of 4096 bytes (ulimit -f 4), or "
                "its file system is full: raise ulimit -f, or free some space there\n");
  EXPECT_EQ(board->UserFile(), UsersAfter(0));
}

// A board node beside the run: the log's turn held by another holder for longer than a run waits
// for it, so the line of record 1's change cannot be written, and meanwhile the node rewrites
// record 1.
class NodeChangesTheRecord : public ::testing::Test {
 protected:
  NodeChangesTheRecord()
      : board_({{"Quiet", 30, 5, 5}, {"Leech", 30, 1, 99}}),
        log_holder_(board_.dir().Join(BoardFixture::kLog)),
        node_(board_.dir().Join(BoardFixture::kUserFile)) {
    board_.dir().WriteText(BoardFixture::kLog, "earlier run\r\n");
  }

  // Waits, on the clock, until `done` holds; false when it did not within the patience.
  static bool Within(const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + kPatience;
    while (!done()) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      std::this_thread::sleep_for(2ms);
    }
    return true;
  }

  // The run with the node's `rewrite` of record 1 made once the run has written its change.
  Ended RunWhileTheNode(const std::vector<std::string>& rewrite) {
    EXPECT_EQ(node_.Send("open rw compat"), "ok");
    EXPECT_EQ(log_holder_.Send("open rw compat"), "ok");
    // The node holds record 1 until the header is in the log: the run waits on it before the
    // change, so the log's turn can be taken between the header and the change line.
    EXPECT_EQ(node_.Send("lock 1"), "ok");
    VelborProcess velbor(std::vector<std::string>{VELBOR_BINARY}, board_.start_dir());
    EXPECT_TRUE(Within([&] { return board_.Log().size() > 20; })) << "no header";
    EXPECT_EQ(log_holder_.Send("lockrange 4294967297 1"), "ok");
    EXPECT_EQ(node_.Send("unlock 1"), "ok");
    EXPECT_TRUE(Within([&] { return LevelInFile(board_.UserFile(), 1) == 9; })) << "no change";
    for (const std::string& command : rewrite) EXPECT_EQ(node_.Send(command), "ok") << command;
    Ended run;
    run.transcript = velbor.ReadToEnd(kPatience);
    run.end = velbor.Wait(kPatience);
    return run;
  }

  void ExpectStoppedAtTheLog(const Ended& run, const std::string& said) {
    ASSERT_TRUE(run.end.has_value()) << "still running";
    EXPECT_TRUE(run.end->exited && run.end->code == 33) << run.end->code;
    EXPECT_TRUE(run.transcript.ends_with(said + "Runtime error 33 locking Velbor.log\n"))
        << run.transcript;
    EXPECT_EQ(board_.Log().find("Leech"), std::string::npos) << board_.Log();
  }

  BoardFixture board_;
  PeerProcess log_holder_;
  PeerProcess node_;
};

TEST_F(NodeChangesTheRecord, a_level_the_node_set_meanwhile_is_left_and_the_run_says_so) {
  const Ended run = RunWhileTheNode({"lock 1", "setlevel 1 77", "unlock 1"});
  ExpectStoppedAtTheLog(run, " Not Logged - Changed Since By \n Another Program: Left As It Is \n");
  EXPECT_EQ(board_.UserFile(), MakeUserFile({{"Quiet", 30, 5, 5}, {"Leech", 77, 1, 99}}));
}

TEST_F(NodeChangesTheRecord, another_field_the_node_set_is_kept_and_the_old_level_put_back) {
  // Two bytes of the record's own that the checker never reads.
  const std::size_t offset = checker::UserRecord::kSize + 200;
  const Ended run =
      RunWhileTheNode({"lock 1", "poke " + std::to_string(offset) + " abcd", "unlock 1"});
  ExpectStoppedAtTheLog(run, kTakenBack);
  std::vector<std::uint8_t> expected = MakeUserFile({{"Quiet", 30, 5, 5}, {"Leech", 30, 1, 99}});
  expected[offset] = 0xAB;
  expected[offset + 1] = 0xCD;
  EXPECT_EQ(board_.UserFile(), expected);
}

}  // namespace
}  // namespace velbor::test
