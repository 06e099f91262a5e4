#pragma once
// velbor --explain: why the pass decides as it does on one record, in words, from the pass's own
// rule (DecideChange, UserRatio): which of the four rules applies at the levels decided with, and
// the ratio level from which on another would.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "checker/ratio_rules.hpp"
#include "config/config_record.hpp"

namespace velbor::checker {

// Which rule decides a record.
enum class RuleApplied {
  kAboveLimit,       // downgraded
  kUnaffected,       // above the limit at an unaffected level: left alone
  kUpgradeWithin,    // at the downgrade level and within the limit: upgraded
  kWithinLeftAlone,  // within the limit: left alone
};

struct RuleDecision {
  RuleApplied rule = RuleApplied::kWithinLeftAlone;
  std::optional<LevelChange> change;  // as DecideChange gives it
};

// The rule that decides a record at `level` with `ratio` under `rules`.
RuleDecision DecideWithRule(const ConfigRecord& rules, std::int16_t level, double ratio);

// "above the limit 10: downgraded to 9", "unaffected level 20: left alone", "at the downgrade
// level and within the limit: upgraded to 20", "within the limit: left alone". A downgrade that
// leaves the level adds ", already at 9".
std::string RuleWords(const ConfigRecord& rules, std::int16_t level, const RuleDecision& decision);

// The nearest ratio level, up from RatioLevel for a ratio above it and down for one within it,
// at which the record is decided otherwise; none where no 16-bit ratio level does (an exempt
// user away from the downgrade level, a ratio beyond every level).
struct Turn {
  std::int16_t ratio_level = 0;
  bool upward = true;  // the other decision holds from `ratio_level` up; else from it down
  RuleDecision decision;
};
std::optional<Turn> TurningLevel(const ConfigRecord& rules, std::int16_t level, double ratio);

// One record explained.
struct RecordExplained {
  std::uint64_t number = 0;  // from 0, as the user file counts them
  std::string name;          // the board's bytes
  std::int16_t level = 0;
  std::int32_t uploads = 0;
  std::int32_t downloads = 0;
  double ratio = 0;
  RuleDecision decision;
  std::optional<Turn> turn;
};
RecordExplained ExplainRecord(const ConfigRecord& rules, std::uint64_t number,
                              std::string_view name, std::int16_t level, std::int32_t uploads,
                              std::int32_t downloads);

// The record's lines without line ends: "Record 3: Again", then indented its counts and ratio,
// the rule at `rules` and the turn:
//   level 9, uploads 1, downloads 40: ratio 40
//   rule at ratio level 10: above the limit 10: downgraded to 9, already at 9
//   from ratio level 40 up: at the downgrade level and within the limit: upgraded to 20
std::vector<std::string> ExplanationLines(const ConfigRecord& rules, const RecordExplained& record);

// A ratio as the text and the JSON both show it: the shortest decimal that reads back as it.
std::string RatioText(double ratio);

}  // namespace velbor::checker
