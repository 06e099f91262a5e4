#include "runtime/io_check.hpp"

#include <string>

#include "halt/halt.hpp"

namespace velbor {

void RunError(Console& console, DosError error, std::string_view what_failed) {
  const int code = DosCode(error);
  console.WriteLn("Runtime error " + std::to_string(code) + " " + std::string(what_failed));
  console.Present();
  Halt(code);
}

}  // namespace velbor
