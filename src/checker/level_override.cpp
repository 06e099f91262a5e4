#include "checker/level_override.hpp"

#include <string_view>

namespace velbor::checker {

ConfigRecord LevelOverride::AppliedTo(ConfigRecord config) const {
  config.ratio_level = ratio_level.value_or(config.ratio_level);
  config.downgrade_level = downgrade_level.value_or(config.downgrade_level);
  config.upgrade_level = upgrade_level.value_or(config.upgrade_level);
  return config;
}

std::vector<std::string> OverrideLines(const LevelOverride& levels, const ConfigRecord& read) {
  const ConfigRecord deciding = levels.AppliedTo(read);
  struct Field {
    std::string_view name;
    std::int16_t ConfigRecord::*level;
  };
  constexpr Field kFields[] = {{"RatioLevel", &ConfigRecord::ratio_level},
                               {"DowngradeLevel", &ConfigRecord::downgrade_level},
                               {"UpgradeLevel", &ConfigRecord::upgrade_level}};
  std::vector<std::string> lines;
  for (const Field& field : kFields) {
    if (deciding.*field.level == read.*field.level) continue;
    lines.push_back("Decided as if " + std::string(field.name) + " were " +
                    std::to_string(deciding.*field.level) +
                    " (velbor.cfg: " + std::to_string(read.*field.level) + ").");
  }
  return lines;
}

}  // namespace velbor::checker
