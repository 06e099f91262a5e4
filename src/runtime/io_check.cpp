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
  console.WriteLn("Runtime error " + std::to_string(code) + " " + what_failed.Text());
  console.Present();
  Halt(code);
}

}  // namespace velbor
