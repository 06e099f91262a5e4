#include "editor/setting_assignment.hpp"

#include <charconv>
#include <limits>
#include <optional>
#include <system_error>

namespace velbor::editor {

namespace {

constexpr std::string_view kSettingNames =
    "the settings are unaffected-level-1 to unaffected-level-5, ratio-level, work-path, "
    "downgrade-level, upgrade-level and data-path, or the menu's letters A to J";

// A whole decimal number with an optional sign that fits 16 bits; nothing before it or after it.
std::optional<std::int16_t> WholeNumber(std::string_view text) {
  if (text.starts_with('+')) text.remove_prefix(1);
  const std::string_view digits = text.starts_with('-') ? text.substr(1) : text;
  if (digits.empty() || digits.find_first_not_of("0123456789") != std::string_view::npos) {
    return std::nullopt;
  }
  long long value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() ||
      value < std::numeric_limits<std::int16_t>::min() ||
      value > std::numeric_limits<std::int16_t>::max()) {
    return std::nullopt;
  }
  return static_cast<std::int16_t>(value);
}

SettingProblem UsageProblem(std::string message) {
  return SettingProblem{true, std::move(message)};
}

SettingProblem ValueProblem(const ConfigField& field, std::string_view value,
                            std::string_view what) {
  return SettingProblem{
      false, std::string(field.name) + ": '" + std::string(value) + "' " + std::string(what)};
}

}  // namespace

SettingAssignments ParseAssignments(const std::vector<std::string>& arguments) {
  SettingAssignments parsed;
  for (const std::string& argument : arguments) {
    const std::size_t equals = argument.find('=');
    if (equals == std::string::npos) {
      parsed.problems.push_back(UsageProblem("'" + argument + "' is not NAME=VALUE"));
      continue;
    }
    const std::string_view name = std::string_view(argument).substr(0, equals);
    const std::string_view value = std::string_view(argument).substr(equals + 1);
    const ConfigField* field = FieldNamed(name);
    if (field == nullptr) {
      parsed.problems.push_back(UsageProblem("unknown setting '" + std::string(name) +
                                             "': " + std::string(kSettingNames)));
      continue;
    }
    SettingChange change{field, 0, {}};
    if (field->number != nullptr) {
      const std::optional<std::int16_t> number = WholeNumber(value);
      if (!number) {
        parsed.problems.push_back(
            ValueProblem(*field, value, "is not a whole number from -32768 to 32767"));
        continue;
      }
      change.number = *number;
    } else {
      if (value.size() > field->capacity) {
        parsed.problems.push_back(
            ValueProblem(*field, value,
                         "has " + std::to_string(value.size()) + " characters, more than the " +
                             std::to_string(field->capacity) + " the field holds"));
        continue;
      }
      change.path = value;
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
