#include "checker/report_json.hpp"

#include "codepage/board_code_page.hpp"

namespace velbor::checker {

namespace {

std::string_view RuleName(RuleApplied rule) {
  switch (rule) {
    case RuleApplied::kAboveLimit:
      return "above_limit";
    case RuleApplied::kUnaffected:
      return "unaffected";
    case RuleApplied::kUpgradeWithin:
      return "at_downgrade_level_within_limit";
    case RuleApplied::kWithinLeftAlone:
      return "within_limit";
  }
  return {};
}

nlohmann::json DecisionJson(const ConfigRecord& rules, std::int16_t level,
                            const RuleDecision& decision) {
  nlohmann::json json = {{"rule", RuleName(decision.rule)},
                         {"words", RuleWords(rules, level, decision)}};
  if (decision.change) {
    json["change"] = KindName(decision.change->kind);
    json["new_level"] = decision.change->new_level;
  } else {
    json["change"] = nullptr;
    json["new_level"] = nullptr;
  }
  return json;
}

nlohmann::json ThreeLevels(const ConfigRecord& config) {
  return {{"ratio_level", config.ratio_level},
          {"downgrade_level", config.downgrade_level},
          {"upgrade_level", config.upgrade_level}};
}

}  // namespace

std::string_view KindName(ChangeKind kind) {
  return kind == ChangeKind::kDowngrade ? "downgrade" : "upgrade";
}

nlohmann::json LevelsJson(const ConfigRecord& deciding, const ConfigRecord& read) {
  nlohmann::json json = ThreeLevels(deciding);
  json["unaffected_levels"] = {deciding.unaffected_level1, deciding.unaffected_level2,
                               deciding.unaffected_level3, deciding.unaffected_level4,
                               deciding.unaffected_level5};
  json["velbor_cfg"] = ThreeLevels(read);
  return json;
}

nlohmann::json TallyJson(const PassTally& tally) {
  return {{"checked", tally.checked},
          {"downgraded", tally.downgraded},
          {"already_at_downgrade_level", tally.already_down},
          {"upgraded", tally.upgraded},
          {"in_use", tally.in_use}};
}

nlohmann::json ExplainedJson(const ConfigRecord& rules, const RecordExplained& record) {
  nlohmann::json json = {{"record", record.number},
                         {"name", BoardToUtf8(record.name)},
                         {"level", record.level},
                         {"uploads", record.uploads},
                         {"downloads", record.downloads},
                         {"ratio", record.ratio},
                         {"decision", DecisionJson(rules, record.level, record.decision)}};
  if (record.turn) {
    ConfigRecord there = rules;
    there.ratio_level = record.turn->ratio_level;
    nlohmann::json turn = DecisionJson(there, record.level, record.turn->decision);
    turn["ratio_level"] = record.turn->ratio_level;
    turn["direction"] = record.turn->upward ? "up" : "down";
    json["turn"] = std::move(turn);
  } else {
    json["turn"] = nullptr;
  }
  return json;
}

}  // namespace velbor::checker
