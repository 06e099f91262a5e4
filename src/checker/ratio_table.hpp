#pragma once
// velbor --ratio-table: how many users a run at each ratio level around the one decided with
// would downgrade and how many it would upgrade. Each record is read once, by a dry run's pass,
// and decided again at every level with the pass's own rule (DecideChange): the exempt levels,
// the upgrade only where no downgrade is due, a count of 0 taken as 1.
#include <cstdint>
#include <string>
#include <vector>

#include "config/config_record.hpp"

namespace velbor::checker {

// A record as the pass read it: all the rule looks at.
struct RatedUser {
  std::int16_t security_level = 0;
  double ratio = 0;
};

struct RatioTableRow {
  std::int16_t ratio_level = 0;
  std::uint64_t downgraded = 0;
  std::uint64_t upgraded = 0;
};

// The ratio levels of the table, ascending: from 1 to twice the RatioLevel of `rules` every level
// (where that would make more than 40 rows, every second, fifth, tenth ... level), the RatioLevel
// itself, and above twice it a condensed few (20, 30, 40, 50, 60, 80, 100, 150, 200 ...) up to the
// first at which no user's decision changes any more, 32767 at most.
std::vector<std::int16_t> TableLevels(const ConfigRecord& rules,
                                      const std::vector<RatedUser>& users);

// What a run would do at each level, with `rules` for everything but the RatioLevel.
std::vector<RatioTableRow> CountAtLevels(const ConfigRecord& rules,
                                         const std::vector<RatedUser>& users,
                                         const std::vector<std::int16_t>& levels);

// How the bars are drawn: block characters (U+2588 and the eighths left of it) for a terminal,
// '#' in plain text.
enum class BarGlyphs { kBlocks, kHashes };

// The table as lines without line ends, none wider than 80 columns: a heading, the column names,
// a row a level (the RatioLevel of `rules` marked '>') with a bar for its downgrades, the longest
// bar 40 columns wide; then a line that names the marked level.
std::vector<std::string> RatioTableLines(const ConfigRecord& rules,
                                         const std::vector<RatedUser>& users, bool level_as_read,
                                         BarGlyphs glyphs);

}  // namespace velbor::checker
