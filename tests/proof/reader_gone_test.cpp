// The transcript's reader goes away early (`velbor | head -c 10`, a sysop quitting less) or the
// transcript cannot be written at all (/dev/full): the built program goes on to its end without
// it, every due change made and logged, and exits as its work ended, not by SIGPIPE.
#include <gtest/gtest.h>

#include <chrono>
#include <random>

#include "checker/activity_log.hpp"
#include "clock/clock.hpp"
#include "proof/log_reading.hpp"
#include "proof/proof_board.hpp"
#include "proof/velbor_process.hpp"

namespace velbor::test {
namespace {

using namespace velbor::checker;

using namespace std::chrono_literals;

constexpr std::size_t kUsers = 5000;  // some 280 KB of transcript: far more than a pipe holds
constexpr auto kPatience = 120s;      // only a hung run takes so long

TEST(ReaderGone, velbor_finishes_the_pass_when_its_transcript_cannot_be_written) {
  struct Case {
    const char* what;
    const char* transcript_file;  // nullptr: a pipe whose reader quits after 10 bytes
  };
  for (const Case c : {Case{"reader quits after 10 bytes", nullptr},
                       Case{"transcript to /dev/full", "/dev/full"}}) {
    std::mt19937_64 random(ProofSeed());
    const ProofBoard proof = MakeProofBoard(random, kUsers);
    BoardFixture board({});
    LayOut(board, proof);
    SystemClock clock;
    const std::string first_day = DateText(clock);

    std::optional<ExitStatus> end;
    if (c.transcript_file == nullptr) {
      VelborProcess velbor(std::vector<std::string>{VELBOR_BINARY}, board.start_dir());
      ASSERT_TRUE(velbor.started());
      EXPECT_GE(velbor.Read(10, kPatience).size(), 10u) << c.what;
      velbor.EndReading();
      end = velbor.Wait(kPatience);
    } else {
      VelborProcess velbor(VELBOR_BINARY, board.start_dir(), c.transcript_file);
      ASSERT_TRUE(velbor.started());
      end = velbor.Wait(kPatience);
    }

    ASSERT_TRUE(end.has_value()) << c.what << ": still running after " << kPatience.count() << " s";
    EXPECT_TRUE(end->exited) << c.what << ": ended by signal " << end->signal;
    EXPECT_EQ(end->code, 0) << c.what;
    EXPECT_EQ(board.UserFile(), proof.after) << c.what;
    const LogReading log = ReadLog(board.Log(), "", {first_day, DateText(clock)});
    EXPECT_EQ(log.problem, "") << c.what;
    EXPECT_EQ(log.headers, 1) << c.what;
    std::vector<std::string> expected_lines;
    for (const ExpectedChange& change : proof.changes) expected_lines.push_back(change.line);
    EXPECT_EQ(log.change_lines, expected_lines) << c.what;
  }
}

TEST(ReaderGone, velborcf_saves_every_entry_after_its_transcript_reader_has_gone) {
  TempDir dir;
  dir.WriteFile("velbor.cfg", ConfigFileBytes(ConfigRecord{}));
  VelborProcess velborcf(std::vector<std::string>{VELBORCF_BINARY}, dir.path());
  ASSERT_TRUE(velborcf.started());
  // The menu is up and waits for a key (its last whole row has reached the transcript: the row
  // with the prompt goes out when it ends); then the reader goes, and every later echo, prompt
  // and menu meets a closed pipe.
  EXPECT_NE(velborcf.ReadUntil(" <Q> Quit", kPatience).find(" <Q> Quit"), std::string::npos);
  velborcf.EndReading();
  velborcf.Type("a7\nf12\nj/srv/bbs/data\nq");
  velborcf.EndKeys();

  const std::optional<ExitStatus> end = velborcf.Wait(kPatience);
  ASSERT_TRUE(end.has_value());
  EXPECT_TRUE(end->exited) << "ended by signal " << end->signal;
  EXPECT_EQ(end->code, 0);
  ConfigRecord expected;
  expected.unaffected_level1 = 7;
  expected.ratio_level = 12;
  expected.data_path = "/srv/bbs/data";
  EXPECT_EQ(dir.ReadFile("velbor.cfg"), ConfigFileBytes(expected));
}

}  // namespace
}  // namespace velbor::test
