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
  const std::string text = what_failed.Text();
  StopWith(console, "Runtime error " + std::to_string(code) + " " + text, code, LineEnd::Added,
           text + ": " + std::string(DosErrorText(error)) + " (runtime error " +
               std::to_string(code) + ")");
}

}  // namespace velbor
