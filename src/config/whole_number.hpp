#pragma once
// A level or the ratio as a command line gives it (velborcf --set, velbor --ratio-level): a whole
// decimal number with an optional sign that fits the record's 16 bits, nothing before or after it.
// Unlike the menu's input, nothing is cut or read around: "70000", "12a", "$10" and " 5" are none.
#include <cstdint>
#include <optional>
#include <string_view>

namespace velbor {

// What a refused one is told it is not.
inline constexpr std::string_view kWholeNumberLimits = "a whole number from -32768 to 32767";

std::optional<std::int16_t> WholeNumber(std::string_view text);

}  // namespace velbor
