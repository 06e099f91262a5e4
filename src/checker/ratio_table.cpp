#include "checker/ratio_table.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "checker/ratio_rules.hpp"

namespace velbor::checker {

namespace {

constexpr int kHighestLevel = std::numeric_limits<std::int16_t>::max();
constexpr int kMostDetailedRows = 40;
constexpr int kBarColumns = 40;

// 1, 2, 5, 10, 20, 50 ...: the n-th step of the detailed part of a table too long for every level.
int DetailStep(int n) {
  constexpr int kMantissas[] = {1, 2, 5};
  int power = 1;
  for (int i = 0; i < n / 3; ++i) power *= 10;
  return kMantissas[n % 3] * power;
}

// The levels of the condensed part, ascending: 1, 2, 3, 4, 5, 6, 8, 10, 15, 20, 30 ... 80, 100,
// 150 ..., as far as a 16-bit level goes, and 32767.
std::vector<int> CondensedLevels() {
  constexpr int kTenfoldMantissas[] = {10, 15, 20, 30, 40, 50, 60, 80};
  std::vector<int> levels;
  for (long power = 1; power <= kHighestLevel; power *= 10) {
    for (const int tenfold : kTenfoldMantissas) {
      const long level = tenfold * power;
      if (level % 10 == 0 && level / 10 < kHighestLevel) {
        levels.push_back(static_cast<int>(level / 10));
      }
    }
  }
  levels.push_back(kHighestLevel);
  return levels;
}

// The lowest level from which on no user's decision changes: at or above the ratio of everyone
// the rule may move (an exempt user away from the downgrade level it never moves).
int SettledLevel(const ConfigRecord& rules, const std::vector<RatedUser>& users) {
  double highest = -std::numeric_limits<double>::infinity();
  for (const RatedUser& user : users) {
    if (IsExempt(rules, user.security_level) && user.security_level != rules.downgrade_level) {
      continue;
    }
    highest = std::max(highest, user.ratio);
  }
  if (highest == -std::numeric_limits<double>::infinity()) return 1;
  return static_cast<int>(std::clamp(
      std::ceil(highest), double{std::numeric_limits<int16_t>::min()}, double{kHighestLevel}));
}

// The bar of `count` against the longest bar's `most`: at least its smallest part for a count
// above 0, so that a few users never look like none.
std::string Bar(std::uint64_t count, std::uint64_t most, BarGlyphs glyphs) {
  if (count == 0 || most == 0) return "";
  const std::uint64_t parts = glyphs == BarGlyphs::kBlocks ? 8 : 1;
  const auto length = std::max<std::uint64_t>(
      1, (count * kBarColumns * parts + most / 2) / most);  // rounded to the nearest part
  if (glyphs == BarGlyphs::kHashes) return std::string(length, '#');
  std::string bar;
  for (std::uint64_t i = 0; i < length / 8; ++i) bar += "\u2588";  // FULL BLOCK
  // U+2589 (seven eighths) down to U+258F (one eighth), in UTF-8: E2 96 89 .. 8F.
  if (const auto eighths = length % 8; eighths != 0) {
    bar += "\xE2\x96";
    bar += static_cast<char>(0x90 - eighths);
  }
  return bar;
}

std::string Row(char mark, const RatioTableRow& row, const std::string& bar) {
  char text[48];
  std::snprintf(text, sizeof text, "%c%6d  %10llu  %8llu", mark, row.ratio_level,
                static_cast<unsigned long long>(row.downgraded),
                static_cast<unsigned long long>(row.upgraded));
  return bar.empty() ? std::string(text) : std::string(text) + "  " + bar;
}

}  // namespace

std::vector<std::int16_t> TableLevels(const ConfigRecord& rules,
                                      const std::vector<RatedUser>& users) {
  const int current = rules.ratio_level;
  const int top = std::clamp(2 * current, 2, kHighestLevel);
  int step_index = 0;
  while ((top + DetailStep(step_index) - 1) / DetailStep(step_index) > kMostDetailedRows) {
    ++step_index;
  }
  const int step = DetailStep(step_index);

  std::vector<int> levels = {1, current};
  for (int level = step; level <= top; level += step) levels.push_back(level);
  levels.push_back(top);
  const int settled = SettledLevel(rules, users);
  for (const int level : CondensedLevels()) {
    if (top >= settled) break;
    if (level <= top) continue;
    levels.push_back(level);
    if (level >= settled) break;
  }
  std::sort(levels.begin(), levels.end());
  levels.erase(std::unique(levels.begin(), levels.end()), levels.end());
  return std::vector<std::int16_t>(levels.begin(), levels.end());
}

std::vector<RatioTableRow> CountAtLevels(const ConfigRecord& rules,
                                         const std::vector<RatedUser>& users,
                                         const std::vector<std::int16_t>& levels) {
  std::vector<RatioTableRow> rows;
  ConfigRecord at_level = rules;
  for (const std::int16_t level : levels) {
    at_level.ratio_level = level;
    RatioTableRow row{level, 0, 0};
    for (const RatedUser& user : users) {
      const std::optional<LevelChange> change =
          DecideChange(at_level, user.security_level, user.ratio);
      if (!change) continue;
      ++(change->kind == ChangeKind::kDowngrade ? row.downgraded : row.upgraded);
    }
    rows.push_back(row);
  }
  return rows;
}

std::vector<std::string> RatioTableLines(const ConfigRecord& rules,
                                         const std::vector<RatedUser>& users, bool level_as_read,
                                         BarGlyphs glyphs) {
  const std::vector<RatioTableRow> rows = CountAtLevels(rules, users, TableLevels(rules, users));
  std::uint64_t most = 0;
  for (const RatioTableRow& row : rows) most = std::max(most, row.downgraded);

  std::vector<std::string> lines = {"Ratio table of " + std::to_string(users.size()) +
                                        " users: downgraded to " +
                                        std::to_string(rules.downgrade_level) + ", upgraded to " +
                                        std::to_string(rules.upgrade_level),
                                    "  level  downgraded  upgraded"};
  for (const RatioTableRow& row : rows) {
    const char mark = row.ratio_level == rules.ratio_level ? '>' : ' ';
    lines.push_back(Row(mark, row, Bar(row.downgraded, most, glyphs)));
  }
  lines.push_back("> RatioLevel " + std::to_string(rules.ratio_level) +
                  (level_as_read ? " (velbor.cfg)" : ""));
  return lines;
}

}  // namespace velbor::checker
