#include "runtime/stop.hpp"

#include <utility>

#include "halt/halt.hpp"

namespace velbor {

void StopWith(Console& console, std::string_view text, int exit_code, LineEnd line_end,
              std::string report, std::string advice) {
  if (line_end == LineEnd::kAdded) {
    console.WriteLn(text);
  } else {
    console.Write(text);
  }
  console.Present();
  Halt(exit_code, std::move(report), std::move(advice));
}

}  // namespace velbor
