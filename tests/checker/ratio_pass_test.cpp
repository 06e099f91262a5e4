// The pass's rules on a real user file: which users change, to what, and that nothing else in the
// file moves.
#include <gtest/gtest.h>

#include "support/board_fixture.hpp"
#include "support/checker_harness.hpp"

namespace velbor::test {
namespace {

struct RuleCase {
  const char* what;
  UserSpec user;
  std::int16_t level_after;
  const char* log_line;  // nullptr: no change logged
  std::int16_t ratio_level = 10;
};

void PrintTo(const RuleCase& c, std::ostream* out) {
  *out << c.what;
}

// Default configuration: exempt 5 10 15 20 25, ratio 10 (or `ratio_level`), downgrade to 9,
// upgrade to 20.
ConfigRecord RuleConfig(std::int16_t ratio_level = 10) {
  ConfigRecord config;
  config.unaffected_level2 = 12;  // so level 10 is not exempt
  config.ratio_level = ratio_level;
  return config;
}

const RuleCase kRuleCases[] = {
    {"zero_counts_give_ratio_one", {"Zero Zero", 10, 0, 0}, 10, nullptr},
    {"zero_uploads_count_as_one",
     {"No Uploads", 10, 0, 25},
     9,
     "No Uploads Was Downgraded to a..: 9"},
    // 1 / 4 is above a limit of 0, where 0 / 4 would not be.
    {"zero_downloads_count_as_one",
     {"No Downloads", 10, 4, 0},
     9,
     "No Downloads Was Downgraded to a..: 9",
     0},
    // 10 / 1 is at the limit, not above it as 10 / 0 would be.
    {"zero_uploads_count_as_one_at_the_limit", {"No Uploads At Limit", 10, 0, 10}, 10, nullptr},
    {"ratio_exactly_at_limit_is_not_above", {"At Limit", 10, 2, 20}, 10, nullptr},
    {"ratio_just_above_limit_downgrades",
     {"Above Limit", 10, 2, 21},
     9,
     "Above Limit Was Downgraded to a..: 9"},
    {"exempt_level_above_limit_is_left_alone", {"Exempt", 15, 1, 100}, 15, nullptr},
    {"first_exempt_level_above_limit_is_left_alone", {"Exempt First", 5, 1, 100}, 5, nullptr},
    {"second_exempt_level_above_limit_is_left_alone", {"Exempt Second", 12, 1, 100}, 12, nullptr},
    {"fourth_exempt_level_above_limit_is_left_alone", {"Exempt Fourth", 20, 1, 100}, 20, nullptr},
    {"fifth_exempt_level_above_limit_is_left_alone", {"Exempt Fifth", 25, 1, 100}, 25, nullptr},
    {"at_downgrade_level_within_limit_upgrades",
     {"Back In Line", 9, 2, 20},
     20,
     "Back In Line Was Upgraded to a..: 20"},
    {"downgrade_repeats_for_user_already_down",
     {"Still Leeching", 9, 1, 50},
     9,
     "Still Leeching Was Downgraded to a..: 9"},
    {"negative_uploads_give_negative_ratio", {"Negative", 10, -5, 10}, 10, nullptr},
    {"negative_ratio_at_downgrade_level_upgrades",
     {"Negative Down", 9, -5, 10},
     20,
     "Negative Down Was Upgraded to a..: 20"},
};

class RuleTest : public ::testing::TestWithParam<RuleCase> {};

TEST_P(RuleTest, changes_only_the_level_and_logs_the_change) {
  const RuleCase& rule = GetParam();
  BoardFixture board({rule.user}, RuleConfig(rule.ratio_level));
  const auto before = board.UserFile();
  CheckerHarness harness(board.start_dir());

  const CheckerRun run = harness.Run();

  EXPECT_EQ(run.exit_code, 0) << run.transcript;
  auto expected = before;
  SetLevelInFile(expected, 0, rule.level_after);
  EXPECT_EQ(board.UserFile(), expected);
  std::string expected_log = HeaderLines(kHarnessDate);
  if (rule.log_line != nullptr) expected_log += std::string(rule.log_line) + "\r\n";
  EXPECT_EQ(board.Log(), expected_log);
}

INSTANTIATE_TEST_SUITE_P(Rules, RuleTest, ::testing::ValuesIn(kRuleCases),
                         [](const auto& info) { return std::string(info.param.what); });

TEST(RatioPass, exempt_user_at_downgrade_level_within_limit_is_upgraded) {
  ConfigRecord config;
  // The user's ratio is 4 / 2 = 2, so the level goes from 9 to 20 although 9 is on the exempt
  // list: exemption does not hold back an upgrade.
  config.unaffected_level1 = 9;  // the downgrade level is exempt too
  BoardFixture board({{"Exempt Down", 9, 2, 4}}, config);
  CheckerHarness harness(board.start_dir());
  ASSERT_EQ(harness.Run().exit_code, 0);
  EXPECT_EQ(LevelInFile(board.UserFile(), 0), 20);
}

TEST(RatioPass, shows_three_lines_for_every_user_changed_or_not) {
  // Alice stays at her level, Bob is downgraded, and the third user has an empty name and a
  // negative count. The transcript shows counts as stored, so 0 downloads stays 0 even though the
  // ratio counts it as one, and Bob's change appears nowhere on the screen.
  BoardFixture board({{"Alice", 10, 5, 5}, {"Bob", 10, 1, 99}, {"", 10, -3, 0}}, RuleConfig());
  CheckerHarness harness(board.start_dir());
  const CheckerRun run = harness.Run();
  EXPECT_EQ(run.transcript,
            "Created Velbor.log\n"
            " User... : Alice\n Uploads = 5\n Downloads = 5\n"
            " User... : Bob\n Uploads = 1\n Downloads = 99\n"
            " User... : \n Uploads = -3\n Downloads = 0\n");
}

TEST(RatioPass, control_bytes_of_a_name_are_shown_as_glyphs) {
  // CR, LF and escape are the dangerous bytes here: sent out raw, they would break the line or
  // start a terminal sequence instead of showing as characters.
  BoardFixture board({{"A\x07\r\nB\x1b\x9b", 30, 1, 1}});
  CheckerHarness harness(board.start_dir());
  const CheckerRun run = harness.Run();
  EXPECT_EQ(run.transcript,
            "Created Velbor.log\n User... : A\u2022\u266A\u25D9B\u2190\u00A2\n"
            " Uploads = 1\n Downloads = 1\n");
  // On the screen too: the name stands on the line of its label, one cell a byte.
  EXPECT_EQ(harness.grid.At(12, 2).character, 'A');
  // The grid keeps the raw byte 7, while the transcript holds the Unicode bullet for it. The label
  // fills columns 1 to 11, so the name starts at 12, and its CR and LF take cells 14 and 15 before
  // the B at 16.
  EXPECT_EQ(harness.grid.At(13, 2).character, 7);
  EXPECT_EQ(harness.grid.At(16, 2).character, 'B');
}

TEST(RatioPass, trailing_partial_record_is_neither_shown_nor_changed) {
  BoardFixture board({{"Whole", 10, 1, 99}}, RuleConfig());
  auto bytes = board.UserFile();
  const auto partial = MakeUserRecord({"Partial", 10, 1, 99}, 1);
  // The tail is one byte short of a full record, the closest miss there is. Its user has 99
  // downloads to 1 upload and would be downgraded if the pass took it for a record.
  bytes.insert(bytes.end(), partial.begin(), partial.end() - 1);
  board.dir().WriteFile(BoardFixture::kUserFile, bytes);
  CheckerHarness harness(board.start_dir());

  const CheckerRun run = harness.Run();

  EXPECT_EQ(run.transcript.find("Partial"), std::string::npos);
  const auto after = board.UserFile();
  // The sizes must agree before the tails are compared below, since that comparison walks both
  // buffers by the length of one.
  ASSERT_EQ(after.size(), bytes.size());
  EXPECT_EQ(LevelInFile(after, 0), 9);
  const std::size_t second = checker::UserRecord::kSize;
  EXPECT_TRUE(std::equal(after.begin() + second, after.end(), bytes.begin() + second));
}

// An existing file without records is a normal run with exit code 0, unlike a missing file, which
// ends with 1.
TEST(RatioPass, empty_user_file_processes_nothing_and_returns_normally) {
  BoardFixture board({});
  CheckerHarness harness(board.start_dir());
  const CheckerRun run = harness.Run();
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(run.transcript, "Created Velbor.log\n");
  EXPECT_TRUE(board.UserFile().empty());
}

TEST(RatioPass, file_of_more_than_32767_records_is_processed_to_its_end) {
  // Beyond the 16-bit index: the last record must be reached, and at its own place.
  std::vector<UserSpec> users(32770, UserSpec{"Quiet", 10, 1, 1});
  // Index 32768 is the first that a signed 16-bit number cannot hold; it would wrap to -32768.
  users[32768] = {"Far Out", 10, 1, 500};
  BoardFixture board(users, RuleConfig());
  CheckerHarness harness(board.start_dir());
  ASSERT_EQ(harness.Run().exit_code, 0);
  const auto after = board.UserFile();
  EXPECT_EQ(LevelInFile(after, 32768), 9);
  // The first record and both neighbours of the changed one must keep level 10, so a write at a
  // wrapped or shifted offset would show here.
  EXPECT_EQ(LevelInFile(after, 0), 10);
  EXPECT_EQ(LevelInFile(after, 32767), 10);
  EXPECT_EQ(LevelInFile(after, 32769), 10);
  EXPECT_NE(board.Log().find("Far Out Was Downgraded to a..: 9"), std::string::npos);
}

}  // namespace
}  // namespace velbor::test
