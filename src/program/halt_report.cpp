#include "program/halt_report.hpp"

#include <cstdio>

namespace velbor {

std::string HaltWords(const ProgramHalt& halt) {
  if (!halt.report.empty()) return halt.report;
  if (halt.exit_code == 255) return "stopped by Ctrl-C or a signal";
  return "stopped with exit code " + std::to_string(halt.exit_code);
}

void SayOnStderr(std::string_view program, std::string_view line) {
  std::fprintf(stderr, "%.*s: %.*s\n", static_cast<int>(program.size()), program.data(),
               static_cast<int>(line.size()), line.data());
  std::fflush(stderr);
}

void TellHalt(std::string_view program, const ProgramHalt& halt, bool words_shown) {
  if (!words_shown) SayOnStderr(program, HaltWords(halt));
  if (!halt.advice.empty()) SayOnStderr(program, halt.advice);
}

}  // namespace velbor
