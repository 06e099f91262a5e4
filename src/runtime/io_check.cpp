#include "runtime/io_check.hpp"

#include <string>

#include "halt/halt.hpp"

namespace velbor {

std::string WhatFailed::Text() const {
  std::string text(action_);
  if (!name_.empty()) {
    text += ' ';
    text += name_;
  }
  return text;
}

void RunError(Console& console, DosError error, const WhatFailed& what_failed) {
  const int code = DosCode(error);
  const std::string text = what_failed.Text();
  console.WriteLn("Runtime error " + std::to_string(code) + " " + text);
  console.Present();
  Halt(code, text + ": " + std::string(DosErrorText(error)) + " (runtime error " +
                 std::to_string(code) + ")");
}

}  // namespace velbor
