// The ratio table's levels for every kind of RatioLevel (small, none above 0, large, the largest)
// and board (nothing to move, a ratio above every level), and its bars to an eighth of a column.
#include "checker/ratio_table.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/case_name.hpp"

namespace velbor::test {
namespace {

using checker::BarGlyphs;
using checker::RatedUser;

std::vector<int> Range(int from, int to, int step = 1) {
  std::vector<int> levels;
  for (int level = from; level <= to; level += step) levels.push_back(level);
  return levels;
}

std::vector<int> Then(std::vector<int> levels, const std::vector<int>& more) {
  levels.insert(levels.end(), more.begin(), more.end());
  return levels;
}

struct LevelsCase {
  const char* name;
  std::int16_t ratio_level;
  std::vector<RatedUser> users;
  std::vector<int> levels;
  std::int16_t downgrade_level = 9;
};

void PrintTo(const LevelsCase& c, std::ostream* out) {
  *out << c.name;
}

ConfigRecord WithRatioLevel(std::int16_t ratio_level, std::int16_t downgrade_level = 9) {
  ConfigRecord config;
  config.ratio_level = ratio_level;
  config.downgrade_level = downgrade_level;
  return config;
}

// velbor.cfg's defaults but for the RatioLevel: exempt 5, 10, 15, 20, 25; downgrade level 9.
const LevelsCase kLevelsCases[] = {
    {"every_level_to_twice_then_condensed_to_the_highest_ratio",
     10,
     {{30, 75.5}, {9, 2}},
     Then(Range(1, 20), {30, 40, 50, 60, 80})},
    {"a_ratio_at_a_level_ends_the_table_there", 10, {{30, 40}}, Then(Range(1, 20), {30, 40})},
    {"exempt_users_away_from_the_downgrade_level_never_change",
     10,
     {{30, 12}, {10, 5000}, {25, 900}},
     Range(1, 20)},
    {"an_exempt_user_at_the_downgrade_level_counts",
     1,
     {{25, 30}},
     {1, 2, 3, 4, 5, 6, 8, 10, 15, 20, 30},
     25},
    {"nobody_to_move", 3, {}, Range(1, 6)},
    {"zero_is_shown_with_one_and_two", 0, {{30, 4}}, {0, 1, 2, 3, 4}},
    {"a_negative_level_is_shown_before_one", -7, {{30, 1}}, {-7, 1, 2}},
    {"above_twenty_rows_in_steps", 50, {{30, 70}}, Then({1}, Range(5, 100, 5))},
    {"the_level_in_between_steps_is_kept",
     33,
     {{30, 1}},
     Then({1, 2}, Then(Range(4, 32, 2), Then({33}, Range(34, 66, 2))))},
    {"twice_the_largest_is_the_largest",
     32767,
     {{30, 1e12}},
     Then({1}, Then(Range(1000, 32000, 1000), {32767}))},
    {"a_ratio_above_every_level_ends_at_the_largest",
     10,
     {{30, 1e12}},
     Then(Range(1, 20),
          {30,   40,   50,   60,   80,   100,  150,  200,  300,   400,   500,   600,   800,
           1000, 1500, 2000, 3000, 4000, 5000, 6000, 8000, 10000, 15000, 20000, 30000, 32767})},
};

class TableLevels : public ::testing::TestWithParam<LevelsCase> {};

TEST_P(TableLevels, are_these) {
  const LevelsCase& c = GetParam();
  const std::vector<std::int16_t> levels =
      checker::TableLevels(WithRatioLevel(c.ratio_level, c.downgrade_level), c.users);
  EXPECT_EQ(std::vector<int>(levels.begin(), levels.end()), c.levels);
}

INSTANTIATE_TEST_SUITE_P(Cases, TableLevels, ::testing::ValuesIn(kLevelsCases), CaseName());

// 16 users downgraded at level 1, fewer above: each bar is its share of 40 columns, rounded to an
// eighth, and never less than one eighth for a count above 0.
TEST(RatioTableBars, are_shares_of_forty_columns_to_an_eighth) {
  ConfigRecord config = WithRatioLevel(1);
  std::vector<RatedUser> users(16, RatedUser{30, 1.5});  // downgraded at level 1 only
  users.push_back({30, 1000});                           // at every level up to 1000
  const std::vector<std::string> blocks =
      checker::RatioTableLines(config, users, true, BarGlyphs::kBlocks);
  const std::vector<std::string> hashes =
      checker::RatioTableLines(config, users, true, BarGlyphs::kHashes);
  std::string full;
  for (int i = 0; i < 40; ++i) full += "\u2588";
  // 17 of 17 at level 1; 1 of 17 above it: 40 / 17 columns = 2 and 3 eighths (19 eighths).
  EXPECT_EQ(blocks.at(2), ">     1          17         0  " + full);
  EXPECT_EQ(blocks.at(3), "      2           1         0  \u2588\u2588\u258D");
  EXPECT_EQ(hashes.at(2), ">     1          17         0  " + std::string(40, '#'));
  EXPECT_EQ(hashes.at(3), "      2           1         0  ##");
  EXPECT_EQ(blocks.back(), "> RatioLevel 1 (velbor.cfg)");

  // One user among thousands still shows: one eighth, or one '#'.
  std::vector<RatedUser> many(4000, RatedUser{30, 1.5});
  many.push_back({30, 3});
  EXPECT_EQ(checker::RatioTableLines(config, many, false, BarGlyphs::kBlocks).at(3),
            "      2           1         0  \u258F");
  EXPECT_EQ(checker::RatioTableLines(config, many, false, BarGlyphs::kHashes).at(3),
            "      2           1         0  #");
  EXPECT_EQ(checker::RatioTableLines(config, many, false, BarGlyphs::kHashes).back(),
            "> RatioLevel 1");
}

}  // namespace
}  // namespace velbor::test
