// The emulated board node itself: its record writes and its answers to bad commands.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "checker/user_record.hpp"
#include "dos/little_endian.hpp"
#include "peer/storm.hpp"
#include "support/peer_process.hpp"
#include "support/temp_dir.hpp"

namespace velbor {
namespace {

constexpr std::size_t kRecord = checker::UserRecord::kSize;
constexpr std::size_t kLevel = checker::UserRecord::kSecurityLevelOffset;

// Records count from 0, so the three in the file are 0 to 2. Each command waits for its answer,
// and the file is read back only after the last one has been answered.
TEST(BoardPeer, writes_levels_and_bytes_into_the_records) {
  test::TempDir dir;
  dir.WriteFile("SFUSERS.DAT", std::vector<std::uint8_t>(3 * kRecord, 0));
  test::PeerProcess peer(dir.Join("SFUSERS.DAT"));
  ASSERT_EQ(peer.Send("open rw denynone"), "ok");
  ASSERT_EQ(peer.Send("setlevel 2 -7"), "ok");
  ASSERT_EQ(peer.Send("setlevel 1 258"), "ok");
  // The offset counts from the start of the file, and the bytes follow as pairs of hex digits in
  // either case.
  ASSERT_EQ(peer.Send("poke 10 41FF0a"), "ok");
  ASSERT_EQ(peer.Send("sleep 0"), "ok");
  const std::vector<std::uint8_t> bytes = dir.ReadFile("SFUSERS.DAT");
  ASSERT_EQ(bytes.size(), 3 * kRecord);
  // Levels are stored low byte first: -7 is 0xFFF9 and gives F9 FF, while 258 is 0x0102 and gives
  // 02 01.
  EXPECT_EQ(bytes[2 * kRecord + kLevel], 0xF9);
  EXPECT_EQ(bytes[2 * kRecord + kLevel + 1], 0xFF);
  EXPECT_EQ(bytes[kRecord + kLevel], 0x02);
  EXPECT_EQ(bytes[kRecord + kLevel + 1], 0x01);
  EXPECT_EQ((std::vector<std::uint8_t>(bytes.begin() + 10, bytes.begin() + 13)),
            (std::vector<std::uint8_t>{0x41, 0xFF, 0x0A}));
}

TEST(BoardPeer, storm_rewrites_whole_records_with_the_counter_of_each_write) {
  constexpr std::uint64_t kSeed = 11;
  constexpr std::size_t kRecords = 5;
  constexpr long long kOffset = 300;
  test::TempDir dir;
  std::vector<std::uint8_t> file(kRecords * kRecord + 7);  // the partial record is no record
  // A pattern instead of zeros, so that a write at the wrong place, or one that damages the rest
  // of a record, shows in the comparison of the whole file.
  for (std::size_t i = 0; i < file.size(); ++i) file[i] = static_cast<std::uint8_t>(i * 13);
  dir.WriteFile("SFUSERS.DAT", file);
  test::PeerProcess peer(dir.Join("SFUSERS.DAT"));
  ASSERT_EQ(peer.Send("open rw denynone"), "ok");
  // The arguments are the seed, the number of the first write, how many writes, and the offset
  // inside the record. The second storm starts at 40, where the first stopped, so together they
  // are writes 0 to 41.
  ASSERT_EQ(peer.Send("storm 11 0 40 300"), "ok");
  ASSERT_EQ(peer.Send("storm 11 40 2 300"), "ok");
  // Replays the storm in memory, in the same order, because several writes hit the same record and
  // the last one must win. Each puts its value at the offset, low byte first.
  for (std::uint64_t i = 0; i < 42; ++i) {
    const std::uint64_t at = peer::StormRecord(kSeed, i, kRecords) * kRecord + kOffset;
    const std::uint32_t value = peer::StormValue(i);
    for (int b = 0; b < 4; ++b) file[at + b] = static_cast<std::uint8_t>(value >> (8 * b));
  }
  EXPECT_EQ(dir.ReadFile("SFUSERS.DAT"), file);

  test::PeerProcess other(dir.Join("SFUSERS.DAT"));
  ASSERT_EQ(other.Send("open r denynone"), "ok");
  EXPECT_EQ(other.Send("storm 11 0 1 300"), "error storm needs rw");
  // Four bytes at 312 would end at 316, past a record of 315. The handle is still read-only here,
  // so the offset is checked before the access.
  EXPECT_EQ(other.Send("storm 11 0 1 312"), "error bad storm");
}

TEST(BoardPeer, tally_counts_one_up_in_each_record_in_turn_and_keeps_the_other_bytes) {
  test::TempDir dir;
  std::vector<std::uint8_t> file(4 * kRecord);
  for (std::size_t i = 0; i < file.size(); ++i) file[i] = static_cast<std::uint8_t>(i * 7);
  dir.WriteFile("SFUSERS.DAT", file);
  test::PeerProcess peer(dir.Join("SFUSERS.DAT"));
  ASSERT_EQ(peer.Send("open rw denynone"), "ok");
  ASSERT_EQ(peer.Send("tally 0 5 300 3"), "ok");
  ASSERT_EQ(peer.Send("tally 5 2 300 3"), "ok");
  // Increments 0 to 6 in turn: record 0 gets three, records 1 and 2 two each, record 3 none.
  for (const auto& [record, more] : {std::pair{0, 3}, {1, 2}, {2, 2}}) {
    const std::size_t at = record * kRecord + 300;
    const std::uint32_t counter = LittleEndianAt<std::uint32_t>(file, at) + more;
    PutLittleEndian(file, at, counter);
  }
  EXPECT_EQ(dir.ReadFile("SFUSERS.DAT"), file);
  EXPECT_EQ(peer.Send("tally 0 1 300 5"), "error too few records");
  EXPECT_EQ(peer.Send("tally 0 1 312 3"), "error bad tally");
  EXPECT_EQ(peer.Send("tally 0 1 300 0"), "error bad tally");
}

TEST(BoardPeer, lock_test_sees_the_locks_of_another_open_and_not_its_own) {
  test::TempDir dir;
  dir.WriteFile("SFUSERS.DAT", std::vector<std::uint8_t>(3 * kRecord, 0));
  test::PeerProcess peer(dir.Join("SFUSERS.DAT"));
  test::PeerProcess other(dir.Join("SFUSERS.DAT"), true);
  ASSERT_EQ(peer.Send("open rw denynone"), "ok");
  ASSERT_EQ(other.Send("open r denynone"), "ok");
  ASSERT_EQ(peer.Send("lock 1"), "ok");
  EXPECT_EQ(peer.Send("locktest " + std::to_string(kRecord) + " 1"), "free");
  EXPECT_EQ(other.Send("locktest " + std::to_string(kRecord) + " 1"), "held");
  EXPECT_EQ(other.Send("locktest " + std::to_string(2 * kRecord - 1) + " 1"), "held");
  EXPECT_EQ(other.Send("locktest " + std::to_string(kRecord - 1) + " 1"), "free");
  EXPECT_EQ(other.Send("locktest " + std::to_string(2 * kRecord) + " 1"), "free");
  ASSERT_EQ(other.Send("lock 2"), "ok");  // a read lock: it refuses a write lock too
  EXPECT_EQ(peer.Send("locktest " + std::to_string(2 * kRecord) + " 1"), "held");
  EXPECT_EQ(other.Send("locktest 0 0"), "error bad range");
}

TEST(BoardPeer, answers_each_bad_command_with_an_error_line) {
  struct CommandCase {
    std::string command;
    std::string answer_start;
  };
  // The rows run in order on one peer and depend on each other. The refused opens must leave it
  // closed for "open rw compat" to succeed, and the rows after that need the open file to get as
  // far as their own argument checks.
  const CommandCase cases[] = {
      {"lock 1", "error not open"},
      {"close", "error not open"},
      {"frobnicate", "error unknown command"},
      {"open x compat", "error bad access"},
      {"open rw sometimes", "error bad sharing"},
      {"open rw", "error unknown command"},
      {"open rw compat", "ok"},
      {"open rw compat", "error already open"},
      {"setlevel 1 40000", "error bad level"},
      {"poke 0 abc", "error bad poke"},
      {"lockrange 0 0", "error bad range"},
      {"lock -1", "error bad record number"},
      {"close", "ok"},
  };
  test::TempDir dir;
  dir.WriteText("SFUSERS.DAT", std::string(kRecord, 'r'));
  test::PeerProcess peer(dir.Join("SFUSERS.DAT"));
  for (const CommandCase& c : cases) {
    // Only the start is compared, so an answer may carry more detail behind it.
    EXPECT_TRUE(peer.Send(c.command).starts_with(c.answer_start)) << c.command;
  }
  // The peer starts even though its file is missing; the error comes with the open command.
  test::PeerProcess lost(dir.Join("NOSUCH.DAT"));
  EXPECT_TRUE(lost.Send("open r compat").starts_with("error open")) << "missing file";
}

}  // namespace
}  // namespace velbor
