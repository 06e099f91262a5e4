#include "runtime/io_check.hpp"

#include <string>

#include "runtime/stop.hpp"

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
  StopWith(console, "Runtime error " + std::to_string(code) + " " + what_failed.Text(), code);
}

}  // namespace velbor
