#pragma once
// The line that opens the header every run writes into velbor.log; the date follows it.
#include <string_view>

namespace velbor::checker {

inline constexpr std::string_view kLogHeaderLine =
    "******************************************************* ";

}  // namespace velbor::checker
