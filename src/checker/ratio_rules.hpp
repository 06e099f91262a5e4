#pragma once
// The ratio rules: who is downgraded, who is upgraded.
#include <cstdint>
#include <optional>

#include "config/config_record.hpp"

namespace velbor::checker {

enum class ChangeKind { kDowngrade, kUpgrade };

// Downloads / uploads, each 0 counted as 1; negative counts are used as they stand.
double UserRatio(std::int32_t uploads, std::int32_t downloads);

struct LevelChange {
  ChangeKind kind = ChangeKind::kDowngrade;
  std::int16_t new_level = 0;
};

// Whether the level is one of the five unaffected levels, which are never downgraded.
bool IsExempt(const ConfigRecord& config, std::int16_t security_level);

// Whether the ratio is above RatioLevel: greater than it, never equal.
bool AboveLimit(const ConfigRecord& config, double ratio);

// A ratio above the limit downgrades unless the level is exempt; otherwise a user standing at the
// downgrade level is upgraded. A change may leave the level as it was: it is still a change.
std::optional<LevelChange> DecideChange(const ConfigRecord& config, std::int16_t security_level,
                                        double ratio);

}  // namespace velbor::checker
