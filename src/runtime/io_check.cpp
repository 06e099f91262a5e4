#include "runtime/io_check.hpp"

#include <string>
#include <utility>

#include "runtime/stop.hpp"

namespace velbor {

std::string WhatFailed::Text() const {
  std::string text(action_);
  // Without a name no blank is added, so a lone text stays as given.
  if (!name_.empty()) {
    text += ' ';
    text += name_;
  }
  return text;
}

void RunError(Console& console, DosError error, const WhatFailed& what_failed,
              std::string_view also, std::string advice) {
  const int code = DosCode(error);
  const std::string text = what_failed.Text();
  std::string words = text + ": " + std::string(DosErrorText(error)) + " (runtime error " +
                      std::to_string(code) + ")";
  if (!also.empty()) {
    words += "; ";
    words += also;
  }
  StopWith(console, "Runtime error " + std::to_string(code) + " " + text, code, LineEnd::kAdded,
           std::move(words), std::move(advice));
}

}  // namespace velbor
