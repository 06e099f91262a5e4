#pragma once
// The levels a dry run may decide with instead of those it read from velbor.cfg (velbor -n
// --ratio-level=N, --downgrade-level=N, --upgrade-level=N): applied to the record the pass read,
// never to the file, so the pass is the same one with other numbers.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "config/config_record.hpp"

namespace velbor::checker {

struct LevelOverride {
  std::optional<std::int16_t> ratio_level;
  std::optional<std::int16_t> downgrade_level;
  std::optional<std::int16_t> upgrade_level;

  // The record as read, with each level given put in its place.
  ConfigRecord AppliedTo(ConfigRecord config) const;
};

// What the override changed, a line for each level: "Decided as if RatioLevel were 12
// (velbor.cfg: 10)."; none for a level given as velbor.cfg has it.
std::vector<std::string> OverrideLines(const LevelOverride& levels, const ConfigRecord& read);

}  // namespace velbor::checker
