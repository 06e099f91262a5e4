// velbor pass after pass beside a board node that rewrites, as fast as it can and each time under
// the record's lock, exactly the records the passes change: users already at the downgrade level
// whom every pass downgrades again. The node counts one up in a reserved field at every rewrite.
// Afterwards every one of its increments is in the file, every level is the pass's, and no other
// byte moved: neither side ever wrote over a copy the other had changed since it was read.
#include <gtest/gtest.h>

#include <chrono>
#include <iostream>
#include <string>
#include <vector>

#include "checker/user_record.hpp"
#include "dos/little_endian.hpp"
#include "proof/velbor_process.hpp"
#include "support/board_fixture.hpp"
#include "support/peer_process.hpp"

namespace velbor::test {
namespace {

using checker::UserRecord;
using namespace std::chrono_literals;

constexpr std::size_t kLeeches = 4;      // records 0 to 3, downgraded by every pass
constexpr std::size_t kNodeField = 300;  // four reserved bytes of the record
constexpr int kPasses = 8;
constexpr std::uint64_t kBurst = 300;  // the node's increments between two looks at the pass
constexpr auto kPatience = 60s;        // for one pass, on a busy machine

TEST(RecordStorm, every_increment_of_a_node_rewriting_the_changed_records_survives_the_passes) {
  std::vector<UserSpec> users;
  for (std::size_t i = 0; i < kLeeches; ++i) {
    users.push_back({"Leech " + std::to_string(i), 30, 1, 50 + static_cast<std::int32_t>(i)});
  }
  users.push_back({"Quiet", 30, 5, 5});
  users.push_back({"Exempt Leech", 25, 1, 99});
  BoardFixture board(users);
  const std::vector<std::uint8_t> before = board.UserFile();
  PeerProcess node(board.dir().Join(BoardFixture::kUserFile));
  ASSERT_EQ(node.Send("open rw denynone"), "ok");

  std::uint64_t increments = 0;
  for (int pass = 0; pass < kPasses; ++pass) {
    VelborProcess run({VELBOR_BINARY, "-q"}, board.start_dir());
    ASSERT_TRUE(run.started());
    const auto until = std::chrono::steady_clock::now() + kPatience;
    while (!run.Ended() && std::chrono::steady_clock::now() < until) {
      ASSERT_EQ(node.Send("tally " + std::to_string(increments) + " " + std::to_string(kBurst) +
                          " " + std::to_string(kNodeField) + " " + std::to_string(kLeeches)),
                "ok");
      increments += kBurst;
    }
    const std::optional<ExitStatus> end = run.Wait(1s);
    ASSERT_TRUE(end.has_value()) << "pass " << pass << " still going after " << kPatience.count()
                                 << " s";
    const std::string said = run.ReadToEnd(1s);
    ASSERT_TRUE(end->exited && end->code == 0) << "pass " << pass << ": " << said;
    ASSERT_EQ(said, "") << "pass " << pass;
  }
  std::cout << "the node counted " << increments << " times in " << kLeeches << " records while "
            << kPasses << " passes changed them\n";

  std::vector<std::uint8_t> expected = before;
  for (std::size_t r = 0; r < kLeeches; ++r) {
    SetLevelInFile(expected, r, 9);
    const std::size_t at = r * UserRecord::kSize + kNodeField;
    const std::uint64_t counted = increments / kLeeches + (r < increments % kLeeches ? 1 : 0);
    PutLittleEndian(
        expected, at,
        static_cast<std::uint32_t>(LittleEndianAt<std::uint32_t>(before, at) + counted));
  }
  const std::vector<std::uint8_t> after = board.UserFile();
  ASSERT_EQ(after.size(), expected.size());
  for (std::size_t r = 0; r < users.size(); ++r) {
    const std::size_t at = r * UserRecord::kSize;
    const std::vector<std::uint8_t> record(after.begin() + at,
                                           after.begin() + at + UserRecord::kSize);
    const std::vector<std::uint8_t> want(expected.begin() + at,
                                         expected.begin() + at + UserRecord::kSize);
    EXPECT_EQ(LittleEndianAt<std::uint32_t>(record, kNodeField),
              LittleEndianAt<std::uint32_t>(want, kNodeField))
        << "the node's count in record " << r;
    EXPECT_EQ(LevelInFile(after, r), LevelInFile(expected, r)) << "the level of record " << r;
    EXPECT_EQ(record, want) << "record " << r;
  }
  std::size_t logged = 0;
  const std::string log = board.Log();
  for (std::size_t at = 0; (at = log.find(" Was Downgraded to a..: 9", at)) != std::string::npos;
       ++at) {
    ++logged;
  }
  EXPECT_EQ(logged, kLeeches * kPasses);
}

}  // namespace
}  // namespace velbor::test
