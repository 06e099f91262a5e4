#include "editor/settings_check.hpp"

#include <algorithm>

#include "codepage/board_code_page.hpp"
#include "editor/settings_text.hpp"
#include "runtime/failure_advice.hpp"

namespace velbor::editor {

namespace {

const ConfigField& FieldOf(char key) {
  return *FieldOfKey(key);
}

// "<F> Ratio Level is 0"
std::string Said(const ConfigField& field, const std::string& value) {
  return std::string("<") + field.key + "> " + LabelName(field) + " is " + value;
}

std::string Number(const ConfigRecord& record, char key) {
  return std::to_string(record.*FieldOf(key).number);
}

void CheckLevels(const ConfigRecord& record, std::vector<SettingWarning>& warnings) {
  const ConfigField& ratio = FieldOf('F');
  if (record.ratio_level <= 0) {
    warnings.push_back({&ratio,
                        {'F'},
                        Said(ratio, Number(record, 'F')) +
                            ": at 0 or below every user with counts that are not negative is "
                            "above it, and every user not at an unaffected level is downgraded"});
  }
  const ConfigField& downgrade = FieldOf('H');
  for (const char unaffected : {'A', 'B', 'C', 'D', 'E'}) {
    if (record.*FieldOf(unaffected).number != record.downgrade_level) continue;
    warnings.push_back({&downgrade,
                        {'H', unaffected, 'I'},
                        Said(downgrade, Number(record, 'H')) + ", also an unaffected level (<" +
                            unaffected + ">): every user at " + Number(record, 'H') +
                            " within the limit is upgraded to " + Number(record, 'I')});
    break;
  }
  const ConfigField& upgrade = FieldOf('I');
  if (record.upgrade_level == record.downgrade_level) {
    warnings.push_back({&upgrade,
                        {'I', 'H'},
                        Said(upgrade, Number(record, 'I')) +
                            ", the level users are downgraded to (<H>): an upgrade leaves a user "
                            "where it is"});
  } else if (record.upgrade_level < record.downgrade_level) {
    warnings.push_back({&upgrade,
                        {'I', 'H'},
                        Said(upgrade, Number(record, 'I')) +
                            ", below the level users are "
                            "downgraded to (<H> " +
                            Number(record, 'H') + "): an upgrade moves a user down"});
  }
}

}  // namespace

std::vector<SettingWarning> CheckSettings(const ConfigRecord& record,
                                          const std::string& start_dir) {
  std::vector<SettingWarning> warnings;
  CheckLevels(record, warnings);
  for (const PathReached& path : PathsReached(record, start_dir)) {
    // A path velbor stops before is not judged: the one it stops at is said.
    if (path.host_dir || !path.tried) continue;
    std::vector<char> keys = {path.field->key};
    if (path.field->key == 'J') keys.push_back('G');  // followed from where WorkPath led
    warnings.push_back({path.field, keys,
                        Said(*path.field, BoardToUtf8(PrintableText(record.*path.field->path))) +
                            ": it leads velbor to no directory: " + path.problem});
  }
  std::stable_sort(warnings.begin(), warnings.end(),
                   [](const auto& a, const auto& b) { return a.field->key < b.field->key; });
  return warnings;
}

}  // namespace velbor::editor
