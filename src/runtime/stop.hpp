#pragma once
// Ending a program with a message: the one way the programs stop on purpose. The text goes to the
// console's cursor (the current window), the screen is shown as it then stands, and the program
// halts with the exit code, carrying `report`: what it said in words, for a run that shows no
// screen to say it on (empty where the code says it all), and `advice`: where on the host and what
// to do, said after it. The run-time I/O error report is one such stop.
#include <string>
#include <string_view>

#include "screen/console.hpp"

namespace velbor {

// Whether the message ends its line or leaves the cursor behind its last character.
enum class LineEnd : bool { kAdded, kNone };

[[noreturn]] void StopWith(Console& console, std::string_view text, int exit_code,
                           LineEnd line_end = LineEnd::kAdded, std::string report = {},
                           std::string advice = {});

}  // namespace velbor
