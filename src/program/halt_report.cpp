#include "program/halt_report.hpp"

#include <cstdio>

#include "codepage/board_code_page.hpp"
#include "codepage/host_text.hpp"

namespace velbor {

std::string HaltWords(const ProgramHalt& halt) {
  if (!halt.report.empty()) return halt.report;
  if (halt.exit_code == 255) return "stopped by Ctrl-C or a signal";
  return "stopped with exit code " + std::to_string(halt.exit_code);
}

void SayOnStderr(std::string_view program, std::string_view line) {
  const std::string text = HostText(line);
  std::fprintf(stderr, "%.*s: %.*s\n", static_cast<int>(program.size()), program.data(),
               static_cast<int>(text.size()), text.data());
  std::fflush(stderr);
}

void TellHalt(std::string_view program, const ProgramHalt& halt, bool words_shown) {
  // The report is the console's line, in the board's characters; the advice the host's.
  if (!words_shown) SayOnStderr(program, BoardToUtf8(HaltWords(halt)));
  if (!halt.advice.empty()) SayOnStderr(program, halt.advice);
}

}  // namespace velbor
