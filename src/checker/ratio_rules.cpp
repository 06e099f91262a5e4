#include "checker/ratio_rules.hpp"

namespace velbor::checker {

double UserRatio(std::int32_t uploads, std::int32_t downloads) {
  // Keeps the divisor from being zero: 0 uploads and 12 downloads give 12.
  const double effective_uploads = uploads == 0 ? 1.0 : static_cast<double>(uploads);
  const double effective_downloads = downloads == 0 ? 1.0 : static_cast<double>(downloads);
  return effective_downloads / effective_uploads;
}

bool IsExempt(const ConfigRecord& config, std::int16_t security_level) {
  return security_level == config.unaffected_level1 || security_level == config.unaffected_level2 ||
         security_level == config.unaffected_level3 || security_level == config.unaffected_level4 ||
         security_level == config.unaffected_level5;
}

bool AboveLimit(const ConfigRecord& config, double ratio) {
  return ratio > static_cast<double>(config.ratio_level);
}

std::optional<LevelChange> DecideChange(const ConfigRecord& config, std::int16_t security_level,
                                        double ratio) {
  const bool above = AboveLimit(config, ratio);
  const bool exempt = IsExempt(config, security_level);
  if (above && !exempt) return LevelChange{ChangeKind::kDowngrade, config.downgrade_level};
  if (above) return std::nullopt;
  if (security_level == config.downgrade_level) {
    return LevelChange{ChangeKind::kUpgrade, config.upgrade_level};
  }
  return std::nullopt;
}

}  // namespace velbor::checker
