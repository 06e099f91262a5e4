#pragma once
// A program run in-process on a console: its exit code (from its return or its halt) and its
// transcript, the console's text as the headless presenter prints it.
#include <functional>
#include <string>

#include "screen/console.hpp"

namespace velbor::test {

struct TranscriptRun {
  int exit_code = -1;
  std::string transcript;
};

TranscriptRun RunWithTranscript(Console& console, const std::function<int()>& body);

}  // namespace velbor::test
