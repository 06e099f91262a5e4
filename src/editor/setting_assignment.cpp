#include "editor/setting_assignment.hpp"

#include <optional>

#include "codepage/board_code_page.hpp"
#include "codepage/host_text.hpp"
#include "config/whole_number.hpp"

namespace velbor::editor {

namespace {

constexpr std::string_view kSettingNames =
    "the settings are unaffected-level-1 to unaffected-level-5, ratio-level, work-path, "
    "downgrade-level, upgrade-level and data-path, or the menu's letters A to J";

SettingProblem UsageProblem(std::string message) {
  return SettingProblem{true, std::move(message)};
}

SettingProblem ValueProblem(const ConfigField& field, std::string_view value,
                            std::string_view what) {
  return SettingProblem{
      false, std::string(field.name) + ": '" + LocaleTextAsUtf8(value) + "' " + std::string(what)};
}

}  // namespace

SettingAssignments ParseAssignments(const std::vector<std::string>& arguments) {
  SettingAssignments parsed;
  for (const std::string& argument : arguments) {
    const std::size_t equals = argument.find('=');
    if (equals == std::string::npos) {
      parsed.problems.push_back(
          UsageProblem("'" + LocaleTextAsUtf8(argument) + "' is not NAME=VALUE"));
      continue;
    }
    const std::string_view name = std::string_view(argument).substr(0, equals);
    const std::string_view value = std::string_view(argument).substr(equals + 1);
    const ConfigField* field = FieldNamed(name);
    if (field == nullptr) {
      parsed.problems.push_back(UsageProblem("unknown setting '" + LocaleTextAsUtf8(name) +
                                             "': " + std::string(kSettingNames)));
      continue;
    }
    SettingChange change{field, 0, {}};
    if (field->number != nullptr) {
      const std::optional<std::int16_t> number = WholeNumber(value);
      if (!number) {
        parsed.problems.push_back(
            ValueProblem(*field, value, "is not " + std::string(kWholeNumberLimits)));
        continue;
      }
      change.number = *number;
    } else {
      // A DOS path, stored as DOS stores it: in the board's code page, a byte a character.
      BoardTextOrLack path = LocaleToBoard(value);
      if (path.lacking && path.lacking->starts_with("\\x")) {
        parsed.problems.push_back(ValueProblem(
            *field, value,
            "has the byte " + *path.lacking + ", no character of the locale's " +
                HostCharsetName() + " (a UTF-8 locale, e.g. LC_ALL=C.UTF-8, reads UTF-8)"));
        continue;
      }
      if (path.lacking) {
        parsed.problems.push_back(ValueProblem(*field, value,
                                               "has '" + *path.lacking + "', which code page " +
                                                   std::to_string(BoardCodePage().number()) +
                                                   " lacks (--codepage chooses another)"));
        continue;
      }
      if (path.text.size() > field->capacity) {
        parsed.problems.push_back(
            ValueProblem(*field, value,
                         "has " + std::to_string(path.text.size()) + " characters, more than the " +
                             std::to_string(field->capacity) + " the field holds"));
        continue;
      }
      change.path = std::move(path.text);
    }
    parsed.changes.push_back(std::move(change));
  }
  return parsed;
}

void ApplyChanges(const std::vector<SettingChange>& changes, ConfigRecord& record) {
  for (const SettingChange& change : changes) {
    if (change.field->number != nullptr) {
      record.*change.field->number = change.number;
    } else {
      record.*change.field->path = change.path;
    }
  }
}

}  // namespace velbor::editor
