// A live board: an emulated node writes random records, each under its region lock as a node
// does, while three velbor runs started at once go over the same user file. Afterwards no update
// of the node is lost, every level change is logged once by each run that made it, the file's
// length never changed, and no run's log line overwrote another's.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <iostream>
#include <map>
#include <memory>
#include <random>

#include "checker/activity_log.hpp"
#include "clock/clock.hpp"
#include "peer/storm.hpp"
#include "proof/log_reading.hpp"
#include "proof/proof_board.hpp"
#include "proof/velbor_process.hpp"
#include "support/peer_process.hpp"

namespace velbor::test {
namespace {

using namespace velbor::checker;

using namespace std::chrono_literals;

constexpr std::size_t kUsers = 3000;
constexpr int kRuns = 3;
constexpr std::size_t kNodeField =
    300;  // four reserved bytes of the record that the node counts in
constexpr std::uint64_t kStormBurst = 5000;
constexpr auto kPatience = 120s;

struct OldLog {
  const char* what;
  const char* content;  // nullptr: no log yet
  const char* kept;
};

void PrintTo(const OldLog& log, std::ostream* out) {
  *out << log.what;
}

class LiveBoard : public ::testing::TestWithParam<OldLog> {};

TEST_P(LiveBoard, node_updates_survive_and_each_run_logs_its_own_changes_once) {
  const OldLog& old_log = GetParam();
  std::mt19937_64 random(ProofSeed());
  const ProofBoard proof = MakeProofBoard(random, kUsers);
  BoardFixture board({});
  LayOut(board, proof);
  if (old_log.content != nullptr) board.dir().WriteText(BoardFixture::kLog, old_log.content);
  const std::string users_path = board.dir().Join(BoardFixture::kUserFile);

  PeerProcess node(users_path);
  ASSERT_EQ(node.Send("open rw denynone"), "ok");
  std::vector<std::unique_ptr<VelborProcess>> runs;
  for (int k = 0; k < kRuns; ++k) {
    runs.push_back(std::make_unique<VelborProcess>(
        VELBOR_BINARY, board.start_dir(), board.dir().Join("transcript" + std::to_string(k))));
    ASSERT_TRUE(runs.back()->started());
  }

  // The node writes records in bursts for as long as the runs go on, each write a whole record
  // under its lock with a counter put into it.
  const std::uint64_t storm_seed = random() >> 1;  // the peer takes numbers up to 2^63 - 1
  std::uint64_t writes = 0;
  bool length_kept = true;
  const auto until = std::chrono::steady_clock::now() + kPatience;
  auto all_ended = [&] {
    for (auto& run : runs) {
      if (!run->Ended()) return false;
    }
    return true;
  };
  while (!all_ended() && std::chrono::steady_clock::now() < until) {
    ASSERT_EQ(node.Send("storm " + std::to_string(storm_seed) + " " + std::to_string(writes) + " " +
                        std::to_string(kStormBurst) + " " + std::to_string(kNodeField)),
              "ok");
    writes += kStormBurst;
    struct stat info {};
    if (::stat(users_path.c_str(), &info) != 0 ||
        static_cast<std::size_t>(info.st_size) != proof.before.size()) {
      length_kept = false;
    }
  }
  // The last value the node put into each record.
  std::map<std::size_t, std::uint32_t> node_values;
  for (std::uint64_t i = 0; i < writes; ++i) {
    node_values[peer::StormRecord(storm_seed, i, kUsers)] = peer::StormValue(i);
  }
  std::cout << "the node wrote " << writes << " records while " << kRuns << " runs went over "
            << kUsers << " users\n";
  ASSERT_TRUE(all_ended()) << "runs still going after " << kPatience.count() << " s";
  for (int k = 0; k < kRuns; ++k) {
    const std::optional<ExitStatus> end = runs[static_cast<std::size_t>(k)]->Wait(1s);
    ASSERT_TRUE(end.has_value());
    EXPECT_TRUE(end->exited && end->code == 0)
        << "run " << k << ": "
        << board.dir().ReadText("transcript" + std::to_string(k)).substr(0, 400);
  }
  EXPECT_TRUE(length_kept) << "the user file's length changed during the runs";
  EXPECT_GT(writes, 0u);

  // Every record: the node's last value, the level a pass gives, every other byte as laid out.
  const std::vector<std::uint8_t> users = ReadWhole(users_path);
  ASSERT_EQ(users.size(), proof.before.size());
  std::size_t lost = 0;
  for (std::size_t i = 0; i < kUsers; ++i) {
    std::vector<std::uint8_t> expected = RecordAt(proof.after, i);
    if (const auto it = node_values.find(i); it != node_values.end()) {
      for (int b = 0; b < 4; ++b) {
        expected[kNodeField + static_cast<std::size_t>(b)] =
            static_cast<std::uint8_t>(it->second >> (8 * b));
      }
    }
    const std::vector<std::uint8_t> record = RecordAt(users, i);
    if (record == expected) continue;
    ++lost;
    std::string differences;
    for (std::size_t b = 0; b < record.size(); ++b) {
      if (record[b] != expected[b]) differences += " " + std::to_string(b);
    }
    ADD_FAILURE() << "record " << i << " differs at bytes" << differences << " (level at "
                  << UserRecord::kSecurityLevelOffset << ", the node's counter at " << kNodeField
                  << ")";
    if (lost > 5) break;
  }

  // A downgrade is made again by every run (the user is still above the limit at the downgrade
  // level); an upgrade by the first run only, since the later ones see the new level under the
  // lock.
  const std::vector<std::uint8_t> log_bytes = ReadWhole(board.dir().Join(BoardFixture::kLog));
  const std::string log_text(log_bytes.begin(), log_bytes.end());
  SystemClock clock;
  const LogReading log = ReadLog(log_text, old_log.kept, {DateText(clock)});
  ASSERT_EQ(log.problem, "");
  EXPECT_EQ(log.headers, kRuns);
  std::map<std::string, int> lines, expected_lines;
  for (const std::string& line : log.change_lines) ++lines[line];
  for (const ExpectedChange& change : proof.changes) {
    expected_lines[change.line] =
        change.line.find(" Was Downgraded ") != std::string::npos ? kRuns : 1;
  }
  EXPECT_EQ(lines.size(), expected_lines.size());
  int wrong = 0;
  for (const auto& [line, count] : expected_lines) {
    EXPECT_EQ(lines[line], count) << line;
    if (lines[line] != count && ++wrong > 5) break;
  }
}

INSTANTIATE_TEST_SUITE_P(Logs, LiveBoard,
                         ::testing::Values(OldLog{"no_log_yet", nullptr, ""},
                                           OldLog{"log_with_end_of_file_mark",
                                                  "earlier run\r\n\x1A", "earlier run\r\n"}),
                         [](const auto& info) { return std::string(info.param.what); });

}  // namespace
}  // namespace velbor::test
