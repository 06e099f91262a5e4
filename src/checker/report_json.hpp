#pragma once
// The facts of velbor's reports as JSON (--json), for scripts: numbers as numbers, the board's
// names in UTF-8 (from the board's code page, BoardToUtf8), the same facts as the text says.
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "checker/ratio_explain.hpp"
#include "checker/ratio_pass.hpp"
#include "config/config_record.hpp"

namespace velbor::checker {

// "downgrade" or "upgrade".
std::string_view KindName(ChangeKind kind);

// The levels decided with ("ratio_level", "downgrade_level", "upgrade_level", "unaffected_levels")
// and, under "velbor_cfg", those velbor.cfg holds, which differ where an option gave others.
nlohmann::json LevelsJson(const ConfigRecord& deciding, const ConfigRecord& read);

// The pass's counts: "checked", "downgraded", "already_at_downgrade_level", "upgraded",
// "in_use".
nlohmann::json TallyJson(const PassTally& tally);

// One record explained: its facts, the rule and its words, and the ratio level at which another
// decides it ("turn", null when none does).
nlohmann::json ExplainedJson(const ConfigRecord& rules, const RecordExplained& record);

}  // namespace velbor::checker
