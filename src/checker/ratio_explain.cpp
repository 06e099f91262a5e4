#include "checker/ratio_explain.hpp"

#include <charconv>
#include <cmath>
#include <limits>

#include "checker/activity_log.hpp"
#include "codepage/board_code_page.hpp"

namespace velbor::checker {

namespace {

bool SameDecision(const RuleDecision& a, const RuleDecision& b) {
  if (a.change.has_value() != b.change.has_value()) return false;
  return !a.change ||
         (a.change->kind == b.change->kind && a.change->new_level == b.change->new_level);
}

ConfigRecord AtRatioLevel(ConfigRecord rules, std::int16_t ratio_level) {
  rules.ratio_level = ratio_level;
  return rules;
}

}  // namespace

RuleDecision DecideWithRule(const ConfigRecord& rules, std::int16_t level, double ratio) {
  RuleDecision decision;
  decision.change = DecideChange(rules, level, ratio);
  if (decision.change) {
    decision.rule = decision.change->kind == ChangeKind::kDowngrade ? RuleApplied::kAboveLimit
                                                                    : RuleApplied::kUpgradeWithin;
  } else {
    decision.rule =
        AboveLimit(rules, ratio) ? RuleApplied::kUnaffected : RuleApplied::kWithinLeftAlone;
  }
  return decision;
}

std::string RuleWords(const ConfigRecord& rules, std::int16_t level, const RuleDecision& decision) {
  switch (decision.rule) {
    case RuleApplied::kAboveLimit: {
      std::string words = "above the limit " + std::to_string(rules.ratio_level) +
                          ": downgraded to " + std::to_string(decision.change->new_level);
      if (decision.change->new_level == level) words += ", already at " + std::to_string(level);
      return words;
    }
    case RuleApplied::kUnaffected:
      return "unaffected level " + std::to_string(level) + ": left alone";
    case RuleApplied::kUpgradeWithin:
      return "at the downgrade level and within the limit: upgraded to " +
             std::to_string(decision.change->new_level);
    case RuleApplied::kWithinLeftAlone:
      return "within the limit: left alone";
  }
  return {};
}

std::optional<Turn> TurningLevel(const ConfigRecord& rules, std::int16_t level, double ratio) {
  // Ratio levels are whole numbers: a ratio is within every level from its ceiling up and above
  // every level below it, so the decision can change only there.
  const bool above = AboveLimit(rules, ratio);
  const double at = above ? std::ceil(ratio) : std::ceil(ratio) - 1;
  if (at < std::numeric_limits<std::int16_t>::min() ||
      at > std::numeric_limits<std::int16_t>::max()) {
    return std::nullopt;
  }
  Turn turn;
  turn.ratio_level = static_cast<std::int16_t>(at);
  turn.upward = above;
  turn.decision = DecideWithRule(AtRatioLevel(rules, turn.ratio_level), level, ratio);
  if (SameDecision(turn.decision, DecideWithRule(rules, level, ratio))) return std::nullopt;
  return turn;
}

RecordExplained ExplainRecord(const ConfigRecord& rules, std::uint64_t number,
                              std::string_view name, std::int16_t level, std::int32_t uploads,
                              std::int32_t downloads) {
  RecordExplained explained;
  explained.number = number;
  explained.name = std::string(name);
  explained.level = level;
  explained.uploads = uploads;
  explained.downloads = downloads;
  explained.ratio = UserRatio(uploads, downloads);
  explained.decision = DecideWithRule(rules, level, explained.ratio);
  explained.turn = TurningLevel(rules, level, explained.ratio);
  return explained;
}

std::vector<std::string> ExplanationLines(const ConfigRecord& rules,
                                          const RecordExplained& record) {
  std::vector<std::string> lines;
  lines.push_back("Record " + std::to_string(record.number) + ": " +
                  BoardToUtf8(LogSafeName(record.name)));
  std::string counts = "  level " + std::to_string(record.level) + ", uploads " +
                       std::to_string(record.uploads) + ", downloads " +
                       std::to_string(record.downloads) + ": ratio " + RatioText(record.ratio);
  if (record.uploads == 0 && record.downloads == 0) {
    counts += " (0 uploads and 0 downloads counted as 1)";
  } else if (record.uploads == 0) {
    counts += " (0 uploads counted as 1)";
  } else if (record.downloads == 0) {
    counts += " (0 downloads counted as 1)";
  }
  lines.push_back(std::move(counts));
  lines.push_back("  rule at ratio level " + std::to_string(rules.ratio_level) + ": " +
                  RuleWords(rules, record.level, record.decision));
  if (record.turn) {
    lines.push_back("  from ratio level " + std::to_string(record.turn->ratio_level) +
                    (record.turn->upward ? " up: " : " down: ") +
                    RuleWords(AtRatioLevel(rules, record.turn->ratio_level), record.level,
                              record.turn->decision));
  } else {
    lines.emplace_back("  no ratio level decides otherwise");
  }
  return lines;
}

std::string RatioText(double ratio) {
  char text[32];
  const std::to_chars_result end = std::to_chars(std::begin(text), std::end(text), ratio);
  return std::string(text, end.ptr);
}

}  // namespace velbor::checker
